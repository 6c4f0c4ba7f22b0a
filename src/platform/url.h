#pragma once
// Building web addresses from outside text: a value put into a query is percent-encoded, so an identifier
// from a feed or a setting cannot add keys, a path or a fragment to the address.
#include <string>
#include <string_view>

namespace kr {

// Every byte except the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX: "a b&c" → "a%20b%26c".
inline std::string EncodeQueryValue(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (unsigned char c : value) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// An app's page in the store: `storeAddress` + "/store/apps/details?id=" + the identifier, encoded as a
// query value. "https://store.example/" and "https://store.example" name the same store.
inline std::string StorePageURL(std::string_view storeAddress, std::string_view appIdentifier) {
    std::string base(storeAddress);
    if (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/store/apps/details?id=" + EncodeQueryValue(appIdentifier);
}

// True for an address that starts with http:// or https:// (the only schemes the game fetches).
inline bool IsWebAddress(std::string_view url) {
    auto startsWith = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) return false;
        for (size_t i = 0; i < prefix.size(); ++i) {
            char c = url[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            if (c != prefix[i]) return false;
        }
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

}  // namespace kr
