/*
 * Checks the JSON reader's nesting limit, its error texts and its callback. A table pairs each
 * text with the expected outcome, and a refused text must leave a null value and a non-empty
 * error. A second test passes a callback and watches the keys it is handed, repeated ones
 * included.
 */
#include "platform/json_read.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

// Nested(2) gives "[[1]]": `depth` counts the brackets only, so an `inner` of "{}" adds one more
// level.
std::string Nested(size_t depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(ReadJson, RefusesWhatIsTooDeepOrMalformedAndReadsTheRest) {
    struct Case {
        std::string text;
        bool ok;
        std::string error;
    };
    // 65 objects, one past the limit, show that objects count towards the depth just as arrays do.
    const std::string deepObjects = [] {
        std::string s;
        for (int i = 0; i < 65; ++i) s += "{\"a\":";
        return s + "1" + std::string(65, '}');
    }();
    const Case cases[] = {
        {Nested(kMaxJsonDepth), true, ""},
        {Nested(kMaxJsonDepth + 1), false, "nested deeper than 64 levels"},
        {deepObjects, false, "nested deeper than 64 levels"},
        // Far past the bound: refused without building the value, so nothing recurses through it.
        {Nested(200000), false, "nested deeper than 64 levels"},
        {"[" + Nested(32000, "{}") + "]", false, "nested deeper than 64 levels"},
        {"{\"trafficCars\": 1e999}", false, "malformed JSON: number overflow parsing '1e999'"},
        {"[1, 2", false, "malformed JSON: parse error at line 1, column 6: syntax error while parsing array"},
        {"", false, ""},
        {"\"text\"", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        // Starts as a number so that the null check below proves a refusal resets it.
        nlohmann::json out = 1;
        std::string error;
        EXPECT_EQ(ReadJson(c.text, out, error), c.ok);
        if (c.ok) continue;
        EXPECT_TRUE(out.is_null());
        EXPECT_FALSE(error.empty());
        // An empty expected text asks only for some message; otherwise just the start is compared,
        // since the parser's own wording may run on.
        if (!c.error.empty()) {
            EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        }
    }
}

TEST(ReadJson, HandsEveryEventToTheCallersCallback) {
    std::vector<std::string> keys;
    auto keysAtTop = [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        // Keys of the outer object come at depth 1; "x" lies at depth 2 and is passed over.
        if (depth == 1 && event == nlohmann::json::parse_event_t::key)
            keys.push_back(parsed.get<std::string>());
        // True keeps the parsed item; false would drop it from the result.
        return true;
    };
    nlohmann::json out;
    std::string error;
    ASSERT_TRUE(ReadJson(R"({"a":{"x":1},"b":[2],"a":3})", out, error, keysAtTop));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "a"}));
    // Both "a" keys reach the callback, but the later value replaces the object stored first.
    EXPECT_EQ(out["a"], 3);
}

}  // namespace
}  // namespace kr
