#pragma once
// The second ad network as the game sees it: initialise with a game identifier, load and show
// placements, and listener callbacks for each step. Listeners are held weakly: a listener that is gone
// is not called. Every callback arrives on the main thread, during a later frame. A component reaches
// the network through `SecondAds::Current()`, which the app installs; with none installed the game's
// steps through it are skipped.
#include <memory>
#include <string>

namespace kr {

enum class SecondShowCompletion { Completed, Skipped };

class SecondInitListener {
public:
    virtual ~SecondInitListener() = default;
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(const std::string& message) = 0;
};

class SecondLoadListener {
public:
    virtual ~SecondLoadListener() = default;
    virtual void OnAdLoaded(const std::string& placementId) = 0;
    virtual void OnAdFailedToLoad(const std::string& placementId, const std::string& message) = 0;
};

class SecondShowListener {
public:
    virtual ~SecondShowListener() = default;
    virtual void OnShowStart(const std::string& placementId) = 0;
    virtual void OnShowClick(const std::string& placementId) = 0;
    virtual void OnShowFailure(const std::string& placementId, const std::string& message) = 0;
    virtual void OnShowComplete(const std::string& placementId, SecondShowCompletion completion) = 0;
};

class SecondAds {
public:
    virtual ~SecondAds() = default;

    // Whether the network runs on this device at all.
    virtual bool isSupported() const = 0;
    virtual bool isInitialized() const = 0;
    // Starts the network for `gameId`; `testMode` serves test advertisements only. The listener hears
    // of the result once per call.
    virtual void Initialize(const std::string& gameId, bool testMode,
                            std::weak_ptr<SecondInitListener> listener) = 0;
    // Loads a placement; the listener hears whether it filled.
    virtual void Load(const std::string& placementId, std::weak_ptr<SecondLoadListener> listener) = 0;
    // Shows a loaded placement (the app pauses until it completes); a placement that is not loaded fails.
    virtual void Show(const std::string& placementId, std::weak_ptr<SecondShowListener> listener) = 0;

    // The process's current network, installed by the app (null when none).
    static SecondAds* Current() { return current_; }
    static void SetCurrent(SecondAds* ads) { current_ = ads; }

private:
    static inline SecondAds* current_ = nullptr;
};

}  // namespace kr
