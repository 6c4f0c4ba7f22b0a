#pragma once
// The UI font loaded, and the UI atlas's image composed from it, on a thread of their own (natively), so
// that reading or baking the glyphs and drawing the sprites go on while the window and its GL context are
// made: started as early as the font's path is known, taken by the renderer, which uploads the atlas.
#include <future>
#include <string>
#include <vector>

#include "engine/render/ui/font.h"
#include "engine/render/ui/gl_ui_atlas.h"

namespace kr {

class FontLoad {
public:
    struct Result {
        Font font;
        bool loaded = false;
        std::string error, cacheNote;  // as Font::LoadFirst gives them
        UiAtlasImage atlas;            // the sprites and the font's glyphs
    };

    // Starts loading the first of `candidates` that loads, with its glyphs cached in `cacheDir` (see Font),
    // and composing the atlas from it.
    FontLoad(std::vector<std::string> candidates, std::string cacheDir);
    FontLoad(FontLoad&&) = default;
    FontLoad& operator=(FontLoad&&) = default;
    // Waits for the load; once only.
    Result Take();

private:
    std::future<Result> result_;
};

}  // namespace kr
