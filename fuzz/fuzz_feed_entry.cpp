// One cross-promotion feed entry: any text gives an entry or none, never a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "crosspromo/IconAd.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kr::IconAd::CreateIconFromJSON(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
