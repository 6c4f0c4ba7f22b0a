#pragma once
// Images made at run time: textures decoded from downloaded bytes and sprites cut from them. A sprite is
// given a name in the sprite library, and an Image or SpriteRenderer whose `sprite` field holds that name
// shows it (procedural sprites keep their own names).
#include <atomic>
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
    Vec2 pivot{0.5f, 0.5f};                     // 0..1 of the rectangle
    float pixelsPerUnit = 100;
};

// Decodes a downloaded PNG or JPEG. Refuses (null, with a one-line `error`) anything else, a broken file,
// and an image wider or taller than kMaxTextureSide pixels, before any pixel memory is taken for it. An
// image larger than fitWidth × fitHeight is scaled down to fit inside it, proportions kept (0: no bound
// on that side).
std::shared_ptr<Texture> DecodeTexture(std::string_view bytes, std::string* error, int fitWidth = 0,
                                       int fitHeight = 0);
inline constexpr int kMaxTextureSide = 1024;

// One decode handed to DecodeTextureInBackground. The main thread asks Finished() (once a frame); what
// it holds may be read once that is true.
class TextureDecode {
public:
    bool Finished() const { return finished_.load(std::memory_order_acquire); }
    // The texture, or null when the image was refused, with `error` saying why (DecodeTexture's words).
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const std::string& error() const { return error_; }
    // The image's own size as its file gives it, before it was fitted.
    int sourceWidth() const { return sourceWidth_; }
    int sourceHeight() const { return sourceHeight_; }

    // The decoder's side: stores the outcome, then marks the decode finished.
    void Finish(std::shared_ptr<Texture> texture, std::string error, int sourceWidth, int sourceHeight);

private:
    std::atomic<bool> finished_{false};
    std::shared_ptr<Texture> texture_;
    std::string error_;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
};

// DecodeTexture on the image thread, so a frame never waits for a large picture. With background
// decoding off it decodes at once and the decode comes back finished.
std::shared_ptr<const TextureDecode> DecodeTextureInBackground(std::string bytes, int fitWidth,
                                                               int fitHeight);
// Off by default: a headless run, whose clock must repeat frame for frame, decodes in the frame that asks.
// The window turns it on.
void SetBackgroundDecoding(bool on);

// Run-time sprites by name, for the process.
class SpriteLibrary {
public:
    static void Add(const std::string& name, std::shared_ptr<const Sprite> sprite) {
        Table()[name] = std::move(sprite);
    }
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
