#include "ads/ads_fixture.h"

namespace kr::testing {
namespace {

class RemoteAdSwitchesTest : public AdsTest {
protected:
    // Looks the instance up at each call, so it needs a booted scene and follows any change of
    // instance.
    RemoteAdSwitches& switches() { return *RemoteAdSwitches::instance; }
};

TEST_F(RemoteAdSwitchesTest, ASwitchIsOnOnlyForTheExactTextTrue) {
    BootReady();
    struct Case {
        const char* text;
        bool on;
    };
    for (Case c : {Case{"true", true}, Case{"True", false}, Case{"TRUE", false}, Case{"1", false},
                   Case{"", false}, Case{"true ", false}}) {
        // Set after BootReady on purpose: the first frame writes "true" over whatever the switches
        // held.
        switches().BannerHandler = switches().BannerHandlerB2 = switches().CustomBannerHandler = c.text;
        switches().InterstitialHandler = switches().OpenAppHandler = c.text;
        EXPECT_EQ(switches().ReturnBannerState(), c.on) << '"' << c.text << '"';
        EXPECT_EQ(switches().ReturnBannerB2State(), c.on);
        EXPECT_EQ(switches().ReturnCustomBannerState(), c.on);
        EXPECT_EQ(switches().ReturnInterstitialState(), c.on);
        EXPECT_EQ(switches().ReturnAppOpenState(), c.on);
    }
}

TEST_F(RemoteAdSwitchesTest, TheRemoteValuesReplaceTheSwitchesOnceAndEndTheRetries) {
    analytics.remote = {
        {"bannerDisplay", "false"}, {"interstitialDisplay", "True"}, {"openAppDisplay", "true"}};
    Boot();
    Frames(1);  // the reporter's own start asks the service to initialise
    EXPECT_EQ(switches().BannerHandler, "true");
    Seconds(2.1);
    EXPECT_EQ(analytics.fetches, 1);
    // The first fetch falls within 2.1 s, so 17 s more reaches the second at about 19 s.
    Seconds(17);
    EXPECT_EQ(analytics.fetches, 2);  // every 17 s until the values come
    analytics.DeliverRemoteValues();
    EXPECT_TRUE(switches().connectionBuild);
    EXPECT_EQ(switches().BannerHandler, "false");
    EXPECT_EQ(switches().BannerHandlerB2, "true");  // a key the configuration lacks stays on
    // The delivered text was "True", which is not the exact "true", so the switch is off.
    EXPECT_FALSE(switches().ReturnInterstitialState());
    EXPECT_TRUE(switches().ReturnAppOpenState());
    // Long enough for two more intervals of 17 s, had the retries gone on.
    Seconds(40);
    EXPECT_EQ(analytics.fetches, 2);
}

TEST_F(RemoteAdSwitchesTest, TheRetriesStandStillWhileTheGameIsPaused) {
    Boot();
    engine.SetTimeScale(0);
    // Unlike the wait before the menu, this timer follows the game's time scale, so 30 real
    // seconds bring no fetch.
    Seconds(30);
    EXPECT_EQ(analytics.fetches, 0);
    engine.SetTimeScale(1);
    Seconds(2.1);
    EXPECT_EQ(analytics.fetches, 1);
}

TEST_F(RemoteAdSwitchesTest, TheScenesValuesAreOverriddenWithTrueOnTheFirstFrame) {
    // Plays the part of a value saved in the scene; it has to be installed before the boot creates
    // the components.
    engine.SetComponentConfigurer([](Component& c) {
        if (auto* r = dynamic_cast<RemoteAdSwitches*>(&c)) r->InterstitialHandler = "false";
    });
    Boot();
    Frames(1);
    EXPECT_EQ(switches().InterstitialHandler, "true");
}

TEST_F(RemoteAdSwitchesTest, ItAsksTheServiceToInitialiseEveryFrameWhileOnlineAndNotReady) {
    analytics.initSucceeds = false;
    Boot();
    Frames(10);
    const int online = analytics.initCalls;
    // Ten frames ran; one is allowed to pass without a call.
    EXPECT_GE(online, 9);
    device.SetReachability(Reachability::NotReachable);
    Frames(10);
    EXPECT_EQ(analytics.initCalls, online);
    device.SetReachability(Reachability::ViaCarrierDataNetwork);
    analytics.initSucceeds = true;
    Frames(10);
    EXPECT_EQ(analytics.initCalls, online + 1);  // ready after the first call
}

TEST_F(RemoteAdSwitchesTest, ASecondReaderRemovesItselfAndTheFirstKeepsItsValues) {
    BootReady();
    RemoteAdSwitches* first = &switches();
    // Differs from the starting "true", so a reset or a takeover by the second reader would show.
    first->BannerHandler = "false";
    engine.LoadScene("Startup");
    Frames(3);
    EXPECT_EQ(RemoteAdSwitches::instance, first);
    EXPECT_EQ(first->BannerHandler, "false");
}

}  // namespace
}  // namespace kr::testing
