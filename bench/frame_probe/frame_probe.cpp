// Loaded into a kennelrun by LD_PRELOAD: writes the monotonic time of every presented frame (one
// little-endian 64-bit count of nanoseconds per SDL_GL_SwapWindow) to the file KR_FRAME_PROBE names, so a
// benchmark can see how long each frame took in any build, one that predates the benchmark included.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

struct SDL_Window;

namespace {

int ProbeFile() {
    static const int fd = [] {
        const char* path = std::getenv("KR_FRAME_PROBE");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
    using Swap = void (*)(SDL_Window*);
    static const Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (real) real(window);
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t ns = static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
    // A failed write loses one frame's time, nothing else; the benchmark counts what it finds.
    if (const int fd = ProbeFile(); fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, &ns, sizeof ns);
    }
}
