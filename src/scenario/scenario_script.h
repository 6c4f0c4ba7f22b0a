#pragma once
// A scenario script as read from its file: one command per line, split into tokens by the rules of
// docs/scenarios.md (blanks separate; a double-quoted token may hold blanks, \" and \\; `#` outside quotes
// starts a comment). Nothing here knows what the commands mean.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/value.h"

namespace kr {

// A line the runner cannot understand: the run ends with exit 2, "FILE:LINE: reason".
struct ScriptError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An expectation that does not hold: the run ends with exit 1, "... failed: saw SEEN".
struct ExpectFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Token {
    std::string text;
    bool quoted = false;  // written in double quotes: always a string, never a number or a keyword
};

struct ScriptLine {
    int number = 0;      // 1-based line number in the file
    std::string source;  // the line as written, without its comment and outer blanks
    std::vector<Token> tokens;
};

struct Script {
    std::string path;               // as given on the command line, for messages
    std::string folder;             // where the files that `serve` names are looked up
    std::vector<ScriptLine> lines;  // only lines with at least one token
};

// Splits one line into tokens. Throws ScriptError on an unterminated quote, an unknown escape or a
// quote inside a bare word. `source` receives the line without its comment.
std::vector<Token> Tokenize(std::string_view line, std::string* source = nullptr);

// Reads and tokenizes a script file. Throws ScriptError with a "PATH:LINE: reason" text when the file
// cannot be read or a line cannot be split.
Script LoadScript(const std::string& path);

// ---- values written in a script ----
// A whole-token integer ("-3", "42"); nullopt for anything else.
std::optional<int64_t> ParseInteger(std::string_view text);
// A whole-token decimal number ("0.5", "-20", "3", "1e-3"); nullopt for anything else (no inf/nan/hex).
std::optional<double> ParseNumber(std::string_view text);
// `true`/`false`; nullopt otherwise.
std::optional<bool> ParseBool(std::string_view text);
// `on`/`off`; nullopt otherwise.
std::optional<bool> ParseSwitch(std::string_view text);
// A typed argument: a quoted token is a string; otherwise true/false, an integer, a decimal, or a string.
Value TokenValue(const Token& token);

}  // namespace kr
