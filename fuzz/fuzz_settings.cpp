// The settings file: any bytes are refused with one line or applied whole, never a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/io/settings.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const kr::fuzz::ScratchFile file("settings.json");
    file.Write(data, size);
    kr::Settings settings;
    std::string error;
    if (!settings.LoadFile(file.path(), &error) && (error.empty() || error.find('\n') != std::string::npos)) {
        std::fprintf(stderr, "a refusal is one line: [%s]\n", error.c_str());
        __builtin_trap();
    }
    return 0;
}
