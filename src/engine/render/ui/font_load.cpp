#include "engine/render/ui/font_load.h"

namespace kr {

namespace {

// In the browser a thread that starts threads of its own (the glyphs and sprites are made on several)
// needs the page's main thread to start them, which waits in Take: there the load runs in Take itself.
#ifdef __EMSCRIPTEN__
constexpr std::launch kLaunch = std::launch::deferred;
#else
constexpr std::launch kLaunch = std::launch::async;
#endif

}  // namespace

FontLoad::FontLoad(std::vector<std::string> candidates, std::string cacheDir)
    : result_(std::async(kLaunch, [candidates = std::move(candidates), cacheDir = std::move(cacheDir)] {
          Result r;
          r.loaded = r.font.LoadFirst(candidates, &r.error, cacheDir, &r.cacheNote);
          r.atlas = GlUiAtlas::Compose(r.font);
          return r;
      })) {}

FontLoad::Result FontLoad::Take() { return result_.get(); }

}  // namespace kr
