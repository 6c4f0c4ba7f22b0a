#include "engine/render/ui/font_load.h"

namespace kr {

FontLoad::FontLoad(std::vector<std::string> candidates, std::string cacheDir)
    : result_(std::async(std::launch::async, [candidates = std::move(candidates), cacheDir = std::move(cacheDir)] {
          Result r;
          r.loaded = r.font.LoadFirst(candidates, &r.error, cacheDir, &r.cacheNote);
          r.atlas = GlUiAtlas::Compose(r.font);
          return r;
      })) {}

FontLoad::Result FontLoad::Take() { return result_.get(); }

}  // namespace kr
