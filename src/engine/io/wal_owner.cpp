#include "platform/wal_owner.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace kr {

namespace {

constexpr size_t kWalHeaderBytes = 32;
constexpr size_t kFrameHeaderBytes = 24;
constexpr size_t kDbHeaderBytes = 100;
constexpr size_t kApplicationIdOffset = 68;
constexpr size_t kPageSizeOffset = 16;
constexpr uint32_t kWalMagicLittle = 0x377f0682;
constexpr uint32_t kWalMagicBig = 0x377f0683;
constexpr size_t kMaxWalBytes = 64u << 20;

uint32_t BigEndian32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// SQLite's -wal checksum: two running sums over pairs of 32-bit words, read in the byte order the magic
// number names. `bytes` is a multiple of 8.
struct WalChecksum {
    bool bigEndian = true;
    uint32_t s0 = 0, s1 = 0;

    void Add(const unsigned char* p, size_t bytes) {
        for (size_t i = 0; i + 8 <= bytes; i += 8) {
            s0 += Word(p + i) + s1;
            s1 += Word(p + i + 4) + s0;
        }
    }
    uint32_t Word(const unsigned char* p) const {
        if (bigEndian) return BigEndian32(p);
        return static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
               static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[0]);
    }
    bool Matches(const unsigned char* p) const { return BigEndian32(p) == s0 && BigEndian32(p + 4) == s1; }
};

// What the committed frames of a -wal say: its page size and the identity in the last copy of page 1.
struct WalContents {
    uint32_t pageSize = 0;
    bool anyCommit = false;
    bool hasPageOne = false;
    uint32_t pageOneIdentity = 0;
};

// Walks the frames SQLite would accept (salts and running checksum match) and keeps what the committed
// ones say. False when the header itself is not one SQLite would use.
bool ReadWal(const std::string& wal, WalContents* out) {
    if (wal.size() < kWalHeaderBytes) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(wal.data());
    const uint32_t magic = BigEndian32(bytes);
    if (magic != kWalMagicLittle && magic != kWalMagicBig) return false;
    const uint32_t pageSize = BigEndian32(bytes + 8);
    if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
    WalChecksum sum;
    sum.bigEndian = magic == kWalMagicBig;
    sum.Add(bytes, 24);
    if (!sum.Matches(bytes + 24)) return false;

    out->pageSize = pageSize;
    const size_t frameBytes = kFrameHeaderBytes + pageSize;
    bool pendingPageOne = false;
    uint32_t pendingIdentity = 0;
    for (size_t at = kWalHeaderBytes; at + frameBytes <= wal.size(); at += frameBytes) {
        const unsigned char* frame = bytes + at;
        if (std::memcmp(frame + 8, bytes + 16, 8) != 0) break;  // salts of an older generation
        sum.Add(frame, 8);
        sum.Add(frame + kFrameHeaderBytes, pageSize);
        if (!sum.Matches(frame + 16)) break;
        if (BigEndian32(frame) == 1) {
            pendingPageOne = true;
            pendingIdentity = BigEndian32(frame + kFrameHeaderBytes + kApplicationIdOffset);
        }
        if (BigEndian32(frame + 4) != 0) {  // a commit frame: what came before it counts
            out->anyCommit = true;
            if (pendingPageOne) {
                out->hasPageOne = true;
                out->pageOneIdentity = pendingIdentity;
            }
        }
    }
    return true;
}

std::string Hex(uint32_t v) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

// Up to `limit` bytes from the start of the file; empty when it cannot be read.
std::string ReadStart(const std::string& path, size_t limit) {
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::string out(static_cast<size_t>(std::min<uintmax_t>(size, limit)), '\0');
    in.read(out.data(), static_cast<std::streamsize>(limit));
    out.resize(static_cast<size_t>(in.gcount()));
    return out;
}

}  // namespace

WalOwner CheckWalOwner(const std::string& db, const std::string& wal, std::string* why) {
    WalContents contents;
    if (!ReadWal(wal, &contents) || !contents.anyCommit) return WalOwner::Nothing;
    auto foreign = [&](std::string reason) {
        *why = std::move(reason);
        return WalOwner::Foreign;
    };
    static const char kDbMagic[] = "SQLite format 3";
    if (db.size() < kDbHeaderBytes || std::memcmp(db.data(), kDbMagic, sizeof kDbMagic) != 0)
        return foreign("a -wal beside a file that holds no database");
    const auto* header = reinterpret_cast<const unsigned char*>(db.data());
    uint32_t dbPageSize = static_cast<uint32_t>(header[kPageSizeOffset]) << 8 | header[kPageSizeOffset + 1];
    if (dbPageSize == 1) dbPageSize = 65536;
    if (dbPageSize != contents.pageSize)
        return foreign("the -wal has " + std::to_string(contents.pageSize) + "-byte pages, the database " +
                       std::to_string(dbPageSize));
    const uint32_t identity = BigEndian32(header + kApplicationIdOffset);
    if (identity == 0) return WalOwner::Ours;  // a database from before identities: nothing to compare
    if (!contents.hasPageOne) return foreign("the -wal carries no header page of this database");
    if (contents.pageOneIdentity != identity)
        return foreign("the -wal belongs to database " + Hex(contents.pageOneIdentity) + ", not " +
                       Hex(identity));
    return WalOwner::Ours;
}

WalOwner CheckWalOwner(const std::string& dbPath, std::string* why) {
    // A store's -wal stays near SQLite's checkpoint size (about a thousand pages); a larger one is read only
    // as far as a generous bound, which still covers its first frames.
    std::string wal = ReadStart(dbPath + "-wal", kMaxWalBytes);
    if (wal.empty()) return WalOwner::Nothing;
    return CheckWalOwner(ReadStart(dbPath, kDbHeaderBytes), wal, why);
}

}  // namespace kr
