#pragma once
// Images made at run time: textures decoded from downloaded bytes and sprites cut from them. A sprite is
// given a name in the sprite library, and an Image or SpriteRenderer whose `sprite` field holds that name
// shows it (procedural sprites keep their own names).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace kr {

// RGBA, 8 bits per channel, rows from the top.
struct Texture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

struct Sprite {
    std::shared_ptr<const Texture> texture;
    float x = 0, y = 0, width = 0, height = 0;  // the rectangle of the texture it shows, pixels
    Vec2 pivot{0.5f, 0.5f};                      // 0..1 of the rectangle
    float pixelsPerUnit = 100;
};

// Decodes a downloaded PNG or JPEG. Refuses (null, with a one-line `error`) anything else, a broken file,
// and an image wider or taller than kMaxTextureSide pixels, before any pixel memory is taken for it.
std::shared_ptr<Texture> DecodeTexture(std::string_view bytes, std::string* error);
inline constexpr int kMaxTextureSide = 1024;

// Run-time sprites by name, for the process.
class SpriteLibrary {
public:
    static void Add(const std::string& name, std::shared_ptr<const Sprite> sprite) { Table()[name] = std::move(sprite); }
    // Null when no sprite has the name.
    static std::shared_ptr<const Sprite> Find(const std::string& name) {
        auto it = Table().find(name);
        return it == Table().end() ? nullptr : it->second;
    }

private:
    static std::map<std::string, std::shared_ptr<const Sprite>>& Table() {
        static std::map<std::string, std::shared_ptr<const Sprite>> table;
        return table;
    }
};

}  // namespace kr
