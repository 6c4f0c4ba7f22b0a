#pragma once
// One entry of the cross-promotion feed: a promoted app, its icon address and, once downloaded, the icon.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/registry.h"
#include "platform/texture.h"

namespace kr {

class Device;

class IconAd {
public:
    int id = 0;
    std::string bundle_id;
    std::string image_url;
    bool active = false;
    std::string image_link;
    std::string hit_link;
    std::shared_ptr<const Texture> myTexture;
    bool ready = false;
    std::shared_ptr<const Sprite> spriteRunTime;
    // The name `spriteRunTime` goes by in the sprite library, which images show it through.
    std::string spriteName;

    // One feed object: the keys named like the fields above set them; other keys, and values of another
    // type, are passed over (a missing key leaves its field at 0, empty or false). Nullopt when the text
    // is not one JSON object or nests deeper than kMaxJsonDepth (platform/json_read.h); `why` says which.
    static std::optional<IconAd> CreateIconFromJSON(std::string_view text, std::string* why = nullptr);

    // Opens the promoted app's store page (StorePageURL of `storeAddress` and `bundle_id`).
    void CallIcon(Device& device, const std::string& storeAddress) const;
};

// An entry reads by name as its bundle id, so a list of entries can be checked by its count.
template <>
struct ValueTraits<IconAd> {
    static Value To(const IconAd& ad) { return Value::String(ad.bundle_id); }
    static std::optional<IconAd> From(const Value&) { return std::nullopt; }
};

}  // namespace kr
