#include "engine/render/ui/font_load.h"

#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace kr {

namespace {

// The load runs beside the window's start, which needs the cores more: on a phone's few cores, threads
// of equal weight (the load spreads over up to eight) would leave the main thread a small share of one.
// This thread, and the threads it starts, yield to it; once the main thread waits for the font, they
// have the cores to themselves.
void YieldToMainThread() {
#ifdef __linux__
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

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
          YieldToMainThread();
          Result r;
          r.loaded = r.font.LoadFirst(candidates, &r.error, cacheDir, &r.cacheNote);
          r.atlas = GlUiAtlas::Compose(r.font);
          return r;
      })) {}

FontLoad::Result FontLoad::Take() { return result_.get(); }

}  // namespace kr
