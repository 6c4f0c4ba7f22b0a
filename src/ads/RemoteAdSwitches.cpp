/*
 * Holds five on/off texts for the advertisement kinds and replaces them with remote values once
 * the analytics service can deliver them. Two activities run side by side: the update asks the
 * service to initialise, and a timed routine requests the values as soon as it is ready. The
 * answer arrives in a callback that stores the texts and stops the routine. The ad manager reads
 * the result through the shared instance, and treats a missing instance as switched off.
 */
#include "ads/RemoteAdSwitches.h"

#include "platform/analytics.h"
#include "platform/device.h"

namespace kr {

KR_REGISTER(RemoteAdSwitches)

void RemoteAdSwitches::Describe(TypeBuilder<RemoteAdSwitches>& t) {
    using R = RemoteAdSwitches;
    t.StaticField("instance", &R::instance)
        .Field("BannerHandler", &R::BannerHandler)
        .Field("BannerHandlerB2", &R::BannerHandlerB2)
        .Field("CustomBannerHandler", &R::CustomBannerHandler)
        .Field("InterstitialHandler", &R::InterstitialHandler)
        .Field("OpenAppHandler", &R::OpenAppHandler)
        .Field("connectionBuild", &R::connectionBuild)
        .Method("ReturnBannerState", &R::ReturnBannerState)
        .Method("ReturnBannerB2State", &R::ReturnBannerB2State)
        .Method("ReturnCustomBannerState", &R::ReturnCustomBannerState)
        .Method("ReturnInterstitialState", &R::ReturnInterstitialState)
        .Method("ReturnAppOpenState", &R::ReturnAppOpenState);
}

bool RemoteAdSwitches::ReturnBannerState() { return BannerHandler == "true"; }
bool RemoteAdSwitches::ReturnBannerB2State() { return BannerHandlerB2 == "true"; }
bool RemoteAdSwitches::ReturnCustomBannerState() { return CustomBannerHandler == "true"; }
bool RemoteAdSwitches::ReturnInterstitialState() { return InterstitialHandler == "true"; }
bool RemoteAdSwitches::ReturnAppOpenState() { return OpenAppHandler == "true"; }

void RemoteAdSwitches::OnCreate() {
    // A later copy leaves here without touching the pointer, so callers keep the copy that holds
    // the fetched values.
    if (!KeepFirstCopy(instance)) return;
    instance = this;
}

void RemoteAdSwitches::OnDestroy() {
    // Only the registered copy clears the pointer; the removal of a duplicate must not cut callers
    // off from the first.
    if (instance == this) instance = nullptr;
}

// Whatever the scene gave them, the switches start on until the remote values say otherwise.
void RemoteAdSwitches::OnStart() {
    // Keeps a duplicate from starting a second chain of retries.
    if (instance != this) return;
    BannerHandler = BannerHandlerB2 = CustomBannerHandler = InterstitialHandler = OpenAppHandler = "true";
    StartRoutine(EstablishRemoteConnection());
}

void RemoteAdSwitches::OnUpdate() {
    if (instance != this) return;
    Analytics* analytics = Analytics::Current();
    // Checked on every update, so the request repeats until the service reports ready, and a
    // connection that comes up later is noticed without extra code.
    if (analytics && !analytics->ready() && engine().device().reachability() != Reachability::NotReachable)
        analytics->Initialize();
}

// Game time: the retries stand still while a level is paused.
Routine RemoteAdSwitches::EstablishRemoteConnection() {
    co_await WaitSeconds(2);
    if (connectionBuild) {
        co_await WaitSeconds(15);
        StartRoutine(EstablishRemoteConnection());
        co_return;
    }
    Analytics* analytics = Analytics::Current();
    if (analytics && analytics->ready())
        analytics->FetchRemoteValues(alive_([this] { ApplyRemoteValues(); }));
    // True here only if the callback ran before the fetch call returned; then no retry is queued.
    if (connectionBuild) co_return;
    co_await WaitSeconds(15);
    // Each pass starts a fresh routine and ends itself. Requests are therefore tried about 2 s
    // after the start, then at 19 s, 36 s and so on.
    StartRoutine(EstablishRemoteConnection());
}

void RemoteAdSwitches::ApplyRemoteValues() {
    // Set before the service is looked up, so the retries end even if it has gone; the switches
    // then keep their present texts.
    connectionBuild = true;
    if (Analytics* analytics = Analytics::Current()) {
        BannerHandler = analytics->RemoteValue("bannerDisplay", "true");
        BannerHandlerB2 = analytics->RemoteValue("bannerDisplayB2", "true");
        CustomBannerHandler = analytics->RemoteValue("customBannerDisplay", "true");
        InterstitialHandler = analytics->RemoteValue("interstitialDisplay", "true");
        OpenAppHandler = analytics->RemoteValue("openAppDisplay", "true");
    }
    // Drops the retry still waiting. If the fetch at 2 s is answered at 5 s, the routine due to
    // wake at 17 s never does; otherwise it would keep starting new passes for the rest of the
    // run.
    StopAllRoutines();
}

}  // namespace kr
