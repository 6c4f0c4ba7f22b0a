// A remote-configuration answer: any bytes are refused with a reason or read into values, never a crash,
// and every value that is not a JSON string comes back as JSON text that reads again.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "platform/json_read.h"
#include "sdk/analytics_remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::map<std::string, std::string> values;
    std::string error;
    if (!kr::AnalyticsRemoteConfig::Parse(body, values, &error)) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    nlohmann::json doc;
    if (!kr::ReadJson(body, doc, error)) __builtin_trap();
    for (const auto& [key, value] : doc.items()) {
        if (doc[key].is_string()) continue;
        nlohmann::json again;
        if (!kr::ReadJson(values.at(key), again, error)) __builtin_trap();
    }
    return 0;
}
