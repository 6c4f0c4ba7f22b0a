/*
 * Turns the text of one feed object into an IconAd and opens the store page for its bundle id.
 * Parsing leaves the texture, sprite and ready flag at their defaults; the fetcher sets them after
 * the download.
 */
#include "crosspromo/IconAd.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "platform/device.h"
#include "platform/json_read.h"
#include "platform/url.h"

namespace kr {

namespace {

using nlohmann::json;

// The type check must come first, since get<std::string>() throws on a number or null.
void ReadString(const json& doc, const char* key, std::string& field) {
    auto it = doc.find(key);
    if (it != doc.end() && it->is_string()) field = it->get<std::string>();
}

}  // namespace

std::optional<IconAd> IconAd::CreateIconFromJSON(std::string_view text, std::string* why) {
    json doc;
    std::string error;
    if (!ReadJson(text, doc, error) || !doc.is_object()) {
        if (why) *why = error.empty() ? "not an object" : error;
        return std::nullopt;
    }
    IconAd ad;
    if (auto it = doc.find("id"); it != doc.end() && it->is_number_integer()) {
        const int64_t n = it->get<int64_t>();
        // Compared while still 64 bits wide: 3000000000 leaves id at 0 instead of being narrowed
        // to another number.
        if (n >= INT_MIN && n <= INT_MAX) ad.id = static_cast<int>(n);
    }
    ReadString(doc, "bundle_id", ad.bundle_id);
    ReadString(doc, "image_url", ad.image_url);
    if (auto it = doc.find("active"); it != doc.end() && it->is_boolean()) ad.active = it->get<bool>();
    ReadString(doc, "image_link", ad.image_link);
    ReadString(doc, "hit_link", ad.hit_link);
    return ad;
}

void IconAd::CallIcon(Device& device, const std::string& storeAddress) const {
    device.OpenURL(StorePageURL(storeAddress, bundle_id));
}

}  // namespace kr
