#pragma once
// Timed routines: C++20 coroutines owned by the component that started them.
//
//   Routine Blink() {
//       SetGlow(true);
//       co_await WaitSeconds(1);      // game time: stands still at time scale 0
//       SetGlow(false);
//       co_await WaitRealSeconds(1);  // real time: goes on at time scale 0
//       StartRoutine(Blink());        // a fresh run of itself is the normal way to loop
//   }
//
// A routine runs at once up to its first wait. Every wait lasts at least until the next frame. A routine
// ends when it returns, when its component is destroyed or its object deactivated, or on StopAllRoutines.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace kr {

struct WebRequest;

enum class WaitKind { NextFrame, GameSeconds, RealSeconds, Web, Until };

struct WaitState {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0;   // the length asked for; the engine turns it into a deadline
    double deadline = 0;  // game or real time at which the wait ends
    uint64_t frame = 0;   // frame on which the routine suspended
    std::shared_ptr<WebRequest> request;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        bool failed = false;
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failed = true; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = nullptr;
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    // Hands the coroutine over to the engine, which destroys it when it ends.
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};
}  // namespace detail

namespace detail {
inline WaitAwaiter MakeWait(WaitKind kind, double seconds = 0) {
    WaitState w;
    w.kind = kind;
    w.seconds = seconds;
    return WaitAwaiter{std::move(w)};
}
}  // namespace detail

inline detail::WaitAwaiter NextFrame() { return detail::MakeWait(WaitKind::NextFrame); }
inline detail::WaitAwaiter WaitSeconds(double s) { return detail::MakeWait(WaitKind::GameSeconds, s); }
inline detail::WaitAwaiter WaitRealSeconds(double s) { return detail::MakeWait(WaitKind::RealSeconds, s); }
inline detail::WaitAwaiter WaitWeb(std::shared_ptr<WebRequest> r) {
    auto a = detail::MakeWait(WaitKind::Web);
    a.state.request = std::move(r);
    return a;
}
// Checked once per frame; resumes on the first frame it returns true.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    auto a = detail::MakeWait(WaitKind::Until);
    a.state.until = std::move(condition);
    return a;
}

// Names a started routine so it can be stopped alone. 0 names none.
using RoutineId = uint64_t;

}  // namespace kr
