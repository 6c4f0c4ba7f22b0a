#pragma once
// The one path of a full-screen advertisement, read from its format's row: a load destroys the held
// advertisement first; its result writes the loaded or the failed line, and a loaded advertisement is
// kept and gets its six event handlers; a show goes ahead only when the network says it can; a close
// writes its line and asks for the next advertisement. Nothing retries a failed load.
//
// The owner keeps the advertisement in a field of its own (the slot holds a reference to it) and adds
// its part to each step: its flags, its reports, and how it asks for the next one (its consent check).
// The slot's callbacks do nothing once the slot, a member of its owner, is gone.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ads/AliveGuard.h"
#include "ads/FullScreenFormat.h"
#include "platform/ads.h"
#include "platform/engine.h"

namespace kr {

class FullScreenSlot {
public:
    // The owner's part of each step; an empty one adds nothing.
    struct Steps {
        std::function<void()> reload = {};  // asks for the next advertisement after a close
        std::function<void()> failed = {};  // after the failed line
        std::function<void()> loaded = {};  // once the loaded advertisement is kept
        std::function<void()> opened = {};  // after the opened line
        std::function<void()> closed = {};  // after the closed line and the reload
    };

    FullScreenSlot(const Component& owner, const FullScreenFormat& format, std::unique_ptr<FullScreenAd>& ad,
                   Steps steps);
    FullScreenSlot(const FullScreenSlot&) = delete;
    FullScreenSlot& operator=(const FullScreenSlot&) = delete;

    // Destroys the held advertisement, if any, and empties the owner's field.
    void Drop();
    // Drop(), then asks the network for an advertisement of this format for `unitId`.
    void Load(PrimaryAds& primary, const std::string& unitId, const AdRequest& request);
    // Shows the held advertisement (after the row's showing line) when the network says it can be shown;
    // returns false, having shown nothing, otherwise. `onReward` runs when a rewarded format is earned.
    bool Show(std::function<void()> onReward = {});

private:
    void OnLoaded(std::unique_ptr<FullScreenAd> ad, std::optional<AdError> error);
    void AddHandlers(FullScreenAd& ad);
    void Closed();
    Log& log() const { return owner_.engine().log(); }
    static void Run(const std::function<void()>& step) {
        if (step) step();
    }

    const Component& owner_;
    const FullScreenFormat& format_;
    std::unique_ptr<FullScreenAd>& ad_;
    Steps steps_;
    AliveGuard alive_;
};

}  // namespace kr
