/*
 * Stores baked glyphs in one binary file and reads them back, so a font need not be baked at each
 * start. The layout is the magic, the key, two line metrics, the counted glyphs, the counted
 * kerning pairs and a checksum over all before it. Writer and Reader copy values as raw bytes in
 * the machine's own order, so the field order and types in WriteFontCache must match the read
 * functions exactly. A read fills a local font and hands it over only when all checks pass.
 */
#include "engine/render/ui/font_cache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/private_files.h"

namespace kr {

namespace {

constexpr char kMagic[8] = {'K', 'R', 'S', 'D', 'F', '1', '\n', '\0'};
// Limits on what a file may claim, tested before memory is set aside for a field: one is at most
// 512 x 512 = 262144 bytes.
constexpr uint32_t kMaxGlyphs = 4096, kMaxKerning = 1u << 16, kMaxSide = 512;

// Passing an earlier result as `hash` continues it over more bytes, which is how FontCacheKey adds
// the size.
uint64_t Fnv(const uint8_t* bytes, size_t size, uint64_t hash = 1469598103934665603ull) {
    for (size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
    return hash;
}

class Writer {
public:
    template <typename T>
    void Put(T value) {
        // The width written is that of T, so a count must be cast to uint32_t, the type the reader
        // takes back.
        const auto* p = reinterpret_cast<const uint8_t*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }
    // The bytes go without a length; the reader finds it from the glyph's width and height.
    void Put(const std::vector<uint8_t>& data) { bytes.insert(bytes.end(), data.begin(), data.end()); }
    std::vector<uint8_t> bytes;
};

class Reader {
public:
    Reader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <typename T>
    bool Get(T* value) {
        if (size_ - at_ < sizeof(T)) return false;
        std::memcpy(value, data_ + at_, sizeof(T));
        at_ += sizeof(T);
        return true;
    }
    bool Get(size_t count, std::vector<uint8_t>* out) {
        // at_ never passes size_, so the subtraction cannot wrap, whereas at_ + count could for a
        // large count.
        if (size_ - at_ < count) return false;
        out->assign(data_ + at_, data_ + at_ + count);
        at_ += count;
        return true;
    }
    bool done() const { return at_ == size_; }

private:
    const uint8_t* data_;
    size_t size_, at_ = 0;
};

bool ReadGlyphs(Reader& in, BakedFont* out) {
    uint32_t count = 0;
    if (!in.Get(&count) || count > kMaxGlyphs) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t code = 0;
        Glyph g;
        if (!in.Get(&code) || !in.Get(&g.width) || !in.Get(&g.height) || !in.Get(&g.offsetX) ||
            !in.Get(&g.offsetY) || !in.Get(&g.advance))
            return false;
        if (g.width < 0 || g.height < 0 || g.width > static_cast<int>(kMaxSide) ||
            g.height > static_cast<int>(kMaxSide))
            return false;
        if (!in.Get(static_cast<size_t>(g.width) * g.height, &g.distance)) return false;
        out->glyphs.emplace(code, std::move(g));
    }
    return true;
}

bool ReadKerning(Reader& in, BakedFont* out) {
    uint32_t count = 0;
    if (!in.Get(&count) || count > kMaxKerning) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t a = 0, b = 0;
        float k = 0;
        if (!in.Get(&a) || !in.Get(&b) || !in.Get(&k)) return false;
        out->kerning[{a, b}] = k;
    }
    return true;
}

}  // namespace

uint64_t FontCacheKey(const std::vector<uint8_t>& fontFile, float bakedSize) {
    uint64_t hash = Fnv(fontFile.data(), fontFile.size());
    return Fnv(reinterpret_cast<const uint8_t*>(&bakedSize), sizeof bakedSize, hash);
}

std::string FontCachePath(const std::string& dir, uint64_t key) {
    char name[40];
    std::snprintf(name, sizeof name, "font-%016llx.sdf", static_cast<unsigned long long>(key));
    return (std::filesystem::path(dir) / name).string();
}

bool ReadFontCache(const std::string& path, uint64_t key, BakedFont* out, std::string* error) {
    error->clear();
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened returns false with an empty error, which Load takes as no cache
    // yet; the failures after this carry a message.
    if (!file) return false;
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    *error = "the font cache " + path + " is damaged";
    // The magic, the key and the checksum are the least there can be, 8 + 16 = 24 bytes; with
    // fewer the subtractions below could wrap.
    if (bytes.size() < sizeof kMagic + 2 * sizeof(uint64_t)) return false;
    const size_t body = bytes.size() - sizeof(uint64_t);
    uint64_t checksum = 0;
    std::memcpy(&checksum, bytes.data() + body, sizeof checksum);
    if (checksum != Fnv(bytes.data(), body) || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    Reader in(bytes.data() + sizeof kMagic, body - sizeof kMagic);
    uint64_t stored = 0;
    BakedFont font;
    if (!in.Get(&stored)) return false;
    if (stored != key) {
        *error = "the font cache " + path + " belongs to another font";
        return false;
    }
    // Bytes left over after the kerning also count as damage, as does a font with no glyphs.
    if (!in.Get(&font.ascent) || !in.Get(&font.lineHeight) || !ReadGlyphs(in, &font) ||
        !ReadKerning(in, &font) || !in.done() || font.glyphs.empty())
        return false;
    *out = std::move(font);
    error->clear();
    return true;
}

bool WriteFontCache(const std::string& path, uint64_t key, const BakedFont& font) {
    Writer w;
    w.bytes.assign(kMagic, kMagic + sizeof kMagic);
    w.Put(key);
    w.Put(font.ascent);
    w.Put(font.lineHeight);
    w.Put(static_cast<uint32_t>(font.glyphs.size()));
    for (const auto& [code, g] : font.glyphs) {
        w.Put(code);
        w.Put(g.width), w.Put(g.height), w.Put(g.offsetX), w.Put(g.offsetY), w.Put(g.advance);
        w.Put(g.distance);
    }
    w.Put(static_cast<uint32_t>(font.kerning.size()));
    for (const auto& [pair, k] : font.kerning) w.Put(pair.first), w.Put(pair.second), w.Put(k);
    // The checksum is taken over the bytes before Put appends it, matching `body` in
    // ReadFontCache.
    w.Put(Fnv(w.bytes.data(), w.bytes.size()));
    // Written beside the target and renamed over it, so a write that stops halfway leaves no
    // partial file under the cache's name.
    const std::string temporary = path + ".tmp";
    {
        std::FILE* file = OpenPrivateFile(temporary, "wb");
        if (!file) return false;
        const bool written = std::fwrite(w.bytes.data(), 1, w.bytes.size(), file) == w.bytes.size();
        // fclose is tested too, since buffered bytes may be written only there, and that can fail.
        if (std::fclose(file) != 0 || !written) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::filesystem::remove(temporary, ec);
    return !ec;
}

}  // namespace kr
