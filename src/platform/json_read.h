#pragma once
// Reading JSON that comes from outside (a download, a file, a queue on disk). The parser itself keeps its
// own stack, but copying, comparing and printing a value recurse once per level of nesting, so a document
// nested tens of thousands deep overflows the stack later, far from where it came in. ReadJson refuses it
// at the door instead: more than kMaxJsonDepth arrays and objects inside each other, a number out of
// range (1e999) or anything malformed fails with one short reason, and `out` is left null.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace kr {

// Far above what any of the game's documents uses (an analytics event nests three levels deep).
constexpr int kMaxJsonDepth = 64;

// Parses `text` into `out`. False, with `error` set ("malformed JSON: ...", "nested deeper than 64
// levels"), when it is not one JSON value within the depth bound. `also`, when given, sees every parse
// event as nlohmann's parser callback would (return false there to drop a value).
inline bool ReadJson(std::string_view text, nlohmann::json& out, std::string& error,
                     const nlohmann::json::parser_callback_t& also = nullptr, int maxDepth = kMaxJsonDepth) {
    using nlohmann::json;
    struct TooDeep {};
    auto callback = [&](int depth, json::parse_event_t event, json& parsed) {
        // At a container's start `depth` counts the containers around it.
        const bool opens =
            event == json::parse_event_t::object_start || event == json::parse_event_t::array_start;
        if (opens && depth >= maxDepth) throw TooDeep{};
        return also ? also(depth, event, parsed) : true;
    };
    out = nullptr;
    try {
        out = json::parse(text, callback);
        return true;
    } catch (const TooDeep&) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
    } catch (const json::exception& e) {
        // nlohmann's text is "[json.exception.parse_error.101] parse error at line 1, ...": keep the reason.
        const std::string what = e.what();
        const size_t bracket = what.find("] ");
        error = "malformed JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2));
    }
    out = nullptr;
    return false;
}

// Whether `text` is one JSON object within the depth bound, checked without building it (cheaper than
// ReadJson where only the check is wanted). False, with `error` set as ReadJson sets it, otherwise.
inline bool IsJsonObject(std::string_view text, std::string& error, int maxDepth = kMaxJsonDepth) {
    using nlohmann::json;
    struct Checker : nlohmann::json_sax<json> {
        int depth = 0, maxDepth = 0;
        bool tooDeep = false, sawValue = false, topIsObject = false;
        std::string error;
        bool Open(bool object) {
            if (!sawValue) topIsObject = object;
            sawValue = true;
            if (++depth > maxDepth) return !(tooDeep = true);
            return true;
        }
        bool Scalar() {
            sawValue = true;
            return true;
        }
        bool null() override { return Scalar(); }
        bool boolean(bool) override { return Scalar(); }
        bool number_integer(number_integer_t) override { return Scalar(); }
        bool number_unsigned(number_unsigned_t) override { return Scalar(); }
        bool number_float(number_float_t, const string_t&) override { return Scalar(); }
        bool string(string_t&) override { return Scalar(); }
        bool binary(binary_t&) override { return Scalar(); }
        bool start_object(std::size_t) override { return Open(true); }
        bool key(string_t&) override { return true; }
        bool end_object() override { return --depth, true; }
        bool start_array(std::size_t) override { return Open(false); }
        bool end_array() override { return --depth, true; }
        bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) override {
            const std::string what = e.what();
            const size_t bracket = what.find("] ");
            error = "malformed JSON: " + (bracket == std::string::npos ? what : what.substr(bracket + 2));
            return false;
        }
    } checker;
    checker.maxDepth = maxDepth;
    const bool parsed = json::sax_parse(text, &checker);
    if (checker.tooDeep) {
        error = "nested deeper than " + std::to_string(maxDepth) + " levels";
        return false;
    }
    if (!parsed) {
        error = checker.error.empty() ? "malformed JSON" : checker.error;
        return false;
    }
    if (!checker.topIsObject) {
        error = "not a JSON object";
        return false;
    }
    return true;
}

}  // namespace kr
