/*
 * Turns script text into tokens and tokens into typed values. LoadScript reads the file line by
 * line, Tokenize walks each line with one index that ReadQuoted and ReadBare advance, and lines
 * without tokens are dropped. Errors raised in the tokenizer carry only a reason; LoadScript puts
 * the path and line number in front. The Parse functions accept a text only as a whole and answer
 * nullopt otherwise, which lets TokenValue try them one after another.
 */
#include "scenario/scenario_script.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kr {

namespace {

// Carriage return counts as a blank, so a file with CRLF line ends yields the same tokens.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// Reads a quoted token starting at line[i] == '"'; leaves i just past the closing quote.
std::string ReadQuoted(std::string_view line, size_t& i) {
    std::string text;
    for (++i; i < line.size(); ++i) {
        char c = line[i];
        if (c == '"') {
            ++i;
            // `"a"#note` passes, while `"a"b` is refused rather than read as two tokens.
            if (i < line.size() && !IsBlank(line[i]) && line[i] != '#')
                throw ScriptError("text right after a closing quote; put a blank between tokens");
            return text;
        }
        if (c == '\\') {
            if (i + 1 >= line.size() || (line[i + 1] != '"' && line[i + 1] != '\\'))
                throw ScriptError("unknown escape in a quoted token (only \\\" and \\\\ are allowed)");
            // Stepping onto the escaped character here keeps an escaped quote from ending the
            // token.
            c = line[++i];
        }
        text += c;
    }
    throw ScriptError("a quoted token is not closed");
}

// Reads a bare word starting at line[i]; leaves i at the blank or comment that ends it.
std::string ReadBare(std::string_view line, size_t& i) {
    size_t start = i;
    for (; i < line.size() && !IsBlank(line[i]) && line[i] != '#'; ++i)
        if (line[i] == '"')
            throw ScriptError("a quote inside a word; write the whole token in double quotes");
    return std::string(line.substr(start, i - start));
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<Token> Tokenize(std::string_view line, std::string* source) {
    std::vector<Token> tokens;
    size_t i = 0;
    size_t end = line.size();
    while (i < line.size()) {
        if (IsBlank(line[i])) {
            ++i;
            continue;
        }
        if (line[i] == '#') {
            // Only a `#` outside quotes gets here: `say "a#b" x # note` gives three tokens and the
            // source `say "a#b" x`.
            end = i;
            break;
        }
        if (line[i] == '"')
            tokens.push_back({ReadQuoted(line, i), true});
        else
            tokens.push_back({ReadBare(line, i), false});
    }
    if (source) *source = std::string(Trim(line.substr(0, end)));
    return tokens;
}

Script LoadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ScriptError(path + ":0: cannot read the script (" + std::strerror(errno) + ")");
    Script script;
    script.path = path;
    script.folder = std::filesystem::path(path).parent_path().string();
    std::string text;
    for (int number = 1; std::getline(in, text); ++number) {
        ScriptLine line;
        line.number = number;
        try {
            line.tokens = Tokenize(text, &line.source);
        } catch (const ScriptError& e) {
            throw ScriptError(path + ":" + std::to_string(number) + ": " + e.what());
        }
        // The number advances for dropped lines too, so messages match the file.
        if (!line.tokens.empty()) script.lines.push_back(std::move(line));
    }
    if (in.bad()) throw ScriptError(path + ":0: cannot read the script");
    return script;
}

std::optional<int64_t> ParseInteger(std::string_view text) {
    // from_chars accepts a minus but no plus sign, so one plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A partial read fails: `3.5` stops at the point. So does a value beyond 64 bits.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<double> ParseNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // Digits, one point, an exponent: nothing from_chars would also take as "inf", "nan" or hex.
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') body.remove_prefix(1);
    if (body.empty() || !(std::isdigit(static_cast<unsigned char>(body.front())) || body.front() == '.'))
        return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // `0x10` reads as 0 and stops at the x, so the end test refuses it; `1e999` is out of range.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

std::optional<bool> ParseSwitch(std::string_view text) {
    if (text == "on") return true;
    if (text == "off") return false;
    return std::nullopt;
}

// The order decides the type: `3` would also parse as a decimal, so integers come first. An
// integer too large for 64 bits falls through and becomes a Float.
Value TokenValue(const Token& token) {
    if (token.quoted) return Value::String(token.text);
    if (auto b = ParseBool(token.text)) return Value::Bool(*b);
    if (auto i = ParseInteger(token.text)) return Value::Int(*i);
    if (auto f = ParseNumber(token.text)) return Value::Float(*f);
    return Value::String(token.text);
}

}  // namespace kr
