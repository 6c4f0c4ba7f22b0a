#pragma once
// The UI font loaded on a thread of its own, so that reading or baking its glyphs goes on while the
// window and its GL context are made: started as early as the font's path is known, taken by the
// renderer when it builds its atlas.
#include <future>
#include <string>
#include <vector>

#include "engine/render/ui/font.h"

namespace kr {

class FontLoad {
public:
    struct Result {
        Font font;
        bool loaded = false;
        std::string error, cacheNote;  // as Font::LoadFirst gives them
    };

    // Starts loading the first of `candidates` that loads, with its glyphs cached in `cacheDir` (see Font).
    FontLoad(std::vector<std::string> candidates, std::string cacheDir);
    FontLoad(FontLoad&&) = default;
    FontLoad& operator=(FontLoad&&) = default;
    // Waits for the load; once only.
    Result Take();

private:
    std::future<Result> result_;
};

}  // namespace kr
