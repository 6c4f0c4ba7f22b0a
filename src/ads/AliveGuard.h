#pragma once
// Ad and consent callbacks may arrive after the component that asked for them is gone (a scene unloaded,
// a test ended). A component keeps an AliveGuard and wraps each callback in it: a wrapped callback does
// nothing once its guard has died with the component.
#include <memory>
#include <utility>

namespace kr {

class AliveGuard {
public:
    template <class F>
    auto operator()(F f) const {
        return [alive = std::weak_ptr<char>(token_), f = std::move(f)](auto&&... args) mutable {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }
    // A shared handle to `self` that expires with the guard: for listeners an SDK holds weakly.
    template <class T>
    std::shared_ptr<T> Share(T* self) const {
        return std::shared_ptr<T>(token_, self);
    }

private:
    std::shared_ptr<char> token_ = std::make_shared<char>();
};

}  // namespace kr
