// The scenario parser: reading a script, checking every line's shape and typing its tokens gives a script
// or a ScriptError, never a crash or another exception.
#include <cstddef>
#include <cstdint>

#include "fuzz_scratch.h"
#include "scenario/scenario_commands.h"
#include "scenario/scenario_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kr::fuzz::ScratchFile file("fuzz.scenario");
    file.Write(data, size);
    kr::Script script;
    try {
        script = kr::LoadScript(file.path());
    } catch (const kr::ScriptError&) {
        return 0;
    }
    for (const kr::ScriptLine& line : script.lines) {
        try {
            kr::CheckShape(line);
        } catch (const kr::ScriptError&) {
        }
        for (const kr::Token& token : line.tokens) {
            (void)kr::TokenValue(token);
            (void)kr::ParseNumber(token.text);
            (void)kr::ParseInteger(token.text);
        }
    }
    return 0;
}
