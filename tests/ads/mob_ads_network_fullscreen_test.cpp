/*
 * Tests the ads that cover the screen: interstitials, rewarded ads and app-open ads. A request
 * goes to the primary network first and to the second when the primary has nothing loaded; the end
 * of a showing starts a reload and is followed by a resume of the app. That resume must not bring
 * up an app-open ad, which is what isAdClosed is for: it is raised around a showing and used up by
 * the resume. Fill is set before booting so that the first loads already obey it, and the frames
 * run after a show let the ad end.
 */
#include "ads/ads_fixture.h"
#include "analytics/AnalyticsReporter.h"

namespace kr::testing {
namespace {

class MobAdsNetworkFullScreenTest : public AdsTest {
protected:
    // A resume as a player coming back to the app makes it.
    void BackgroundAndBack() {
        // A frame follows each change, so the pause lasts a whole frame instead of being set and
        // cleared between two steps.
        engine.SetAppPaused(true);
        Frames(1);
        engine.SetAppPaused(false);
        Frames(1);
    }
};

TEST_F(MobAdsNetworkFullScreenTest, AnInterstitialPausesTheAppClosesResumesReloadsAndIsReported) {
    // With app-open ads on resume enabled, the resume after the interstitial could wrongly bring
    // one up; without this setting the check for that would prove nothing.
    configure = [](MobAdsNetwork& m) { m.AppOpenRequiredOnPauseApp = true; };
    BootReady();
    trace.Mark();
    ads().ShowInterstitial("LevelComplete");
    EXPECT_TRUE(Traced("ad primary show interstitial"));
    Frames(1);
    EXPECT_TRUE(engine.appPaused());
    Seconds(1.1);
    EXPECT_FALSE(engine.appPaused());
    EXPECT_TRUE(Traced("log info Interstitial ad1 full screen content closed."));
    EXPECT_TRUE(Traced("ad primary load interstitial test-pub-0000000000000000/1000000002"));
    // The location is the one passed to ShowInterstitial, followed by the ad id 0 and the
    // provider.
    EXPECT_EQ(analytics.adEvents, (std::vector<std::string>{"interstitial LevelComplete 0 Admob"}));
    // The resume from the ad's own close showed no app-open ad and used up the flag.
    EXPECT_FALSE(Traced("ad primary show app_open"));
    EXPECT_FALSE(ads().isAdClosed);
    // The reload began at the close; 36 more frames let it arrive and fill interstitial1 again.
    Seconds(0.6);
    EXPECT_NE(ads().interstitial1, nullptr);
}

TEST_F(MobAdsNetworkFullScreenTest, TheSecondNetworkStandsInAndThePrimaryReloadsInTheSameCall) {
    primary.SetFill(AdFormat::Interstitial, false);
    BootReady();
    ASSERT_TRUE(second.isInitialized());
    trace.Mark();
    ads().ShowInterstitial("Pause");
    // No frame has run since the mark, so this show and the primary's load both happened inside
    // the one call.
    EXPECT_TRUE(Traced("ad second show Interstitial_Android"));
    EXPECT_TRUE(Traced("ad primary load interstitial test-pub-0000000000000000/1000000002"));
    // Raised by the call itself here, not by the close as one might expect.
    EXPECT_TRUE(ads().isAdClosed);
    Seconds(1.1);
    EXPECT_TRUE(Traced("ad second complete Interstitial_Android"));
    EXPECT_TRUE(Traced("ad second load Interstitial_Android"));
    EXPECT_EQ(analytics.adEvents, (std::vector<std::string>{"interstitial Pause 0 Zephra"}));
    EXPECT_FALSE(ads().isAdRunning);
}

TEST_F(MobAdsNetworkFullScreenTest, WithTheSecondNetworkNotReadyAnInterstitialRequestAsksItToLoad) {
    primary.SetFill(AdFormat::Interstitial, false);
    // Initialisation that never completes leaves the second network unable to show, so the request
    // can only turn into a load and the app is not paused.
    second.SetInitCompletes(false);
    BootReady();
    trace.Mark();
    ads().ShowInterstitial("TimeOver");
    EXPECT_TRUE(Traced("ad second load Interstitial_Android"));
    EXPECT_FALSE(TracedContaining("ad second show"));
    EXPECT_FALSE(engine.appPaused());
}

TEST_F(MobAdsNetworkFullScreenTest, RewardedEarnsOnlyWhenWatchedAndFailsAtOnceWhenNothingIsReady) {
    BootReady();
    struct Case {
        PlayerChoice choice;
        int successes;
    };
    for (Case c : {Case{PlayerChoice::Reward, 1}, Case{PlayerChoice::Close, 0}}) {
        primary.SetPlayer({c.choice, 1});
        Seconds(0.6);  // the reload after the previous showing
        int successes = 0, fails = 0;
        ads().ShowRewardedAd([&] { ++successes; }, [&] { ++fails; }, "LivesGiven");
        // The callbacks refer to counters of this pass of the loop, so the ad is run to its end
        // before they go out of scope.
        Seconds(1.1);
        EXPECT_EQ(successes, c.successes);
        // Closing early is not a failure: with PlayerChoice::Close neither callback runs.
        EXPECT_EQ(fails, 0);
    }
    EXPECT_EQ(analytics.adEvents.back(), "reward LivesGiven Rewarded Admob");

    // Nothing anywhere: the fail callback runs before the request returns, then the reload.
    primary.SetFill(AdFormat::Rewarded, false);
    // Lets the reload from the last close finish first. The explicit load that follows then
    // replaces whatever it brought and gets no fill, which leaves the manager without a rewarded
    // ad.
    Seconds(0.6);
    ads().CreateAndLoadRewardedAd();
    Seconds(0.6);
    EXPECT_FALSE(ads().isRewardedAdLoaded);
    int fails = 0;
    // Without a ready second network the fail is immediate.
    SecondAds::SetCurrent(nullptr);
    trace.Mark();
    ads().ShowRewardedAd([] {}, [&] { ++fails; }, "LivesGiven");
    // No frame is run between the request and this check, so the callback must have run inside the
    // call.
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(TracedContaining("ad primary load rewarded"));
    // The current second network is static state, so it is put back after the check.
    SecondAds::SetCurrent(&second);
}

TEST_F(MobAdsNetworkFullScreenTest, TheRewardedInterstitialStandsInWhenUsed) {
    configure = [](MobAdsNetwork& m) { m.RewardedInterstitialUsed = true; };
    // Only the rewarded format is left empty, so the choice falls to the rewarded interstitial,
    // which is tried ahead of the second network.
    primary.SetFill(AdFormat::Rewarded, false);
    primary.SetPlayer({PlayerChoice::Reward, 1});
    BootReady();
    int successes = 0;
    trace.Mark();
    ads().ShowRewardedAd([&] { ++successes; }, [] {}, "LivesGiven");
    EXPECT_TRUE(Traced("ad primary show rewarded_interstitial"));
    Seconds(1.1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(analytics.adEvents.back(), "reward LivesGiven RewardedInterstitial Admob");
    // Its close leaves the flags alone.
    EXPECT_FALSE(ads().isAdClosed);
}

TEST_F(MobAdsNetworkFullScreenTest, TheSecondNetworksRewardedPlacementCountsAsEarnedEvenSkipped) {
    primary.SetFill(AdFormat::Rewarded, false);
    // The primary's player closes early too, which earns nothing there, so the one success must
    // come from the second network.
    primary.SetPlayer({PlayerChoice::Close, 1});
    second.SetPlayer({PlayerChoice::Close, 1});
    BootReady();
    int successes = 0;
    // RewardedInterstitialUsed keeps its default here, so the rewarded interstitial requested at
    // start-up is passed over and the second network is asked.
    ads().ShowRewardedAd([&] { ++successes; }, [] {}, "LivesGiven");
    Seconds(1.1);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(analytics.adEvents.back(), "reward LivesGiven 0 Zephra");
}

TEST_F(MobAdsNetworkFullScreenTest, AnAppOpenAdComesOnResumeButNotAfterTheAdsOwnClose) {
    configure = [](MobAdsNetwork& m) { m.AppOpenRequiredOnPauseApp = true; };
    // Stay keeps the ad open until the test closes it, so that a second resume can happen
    // underneath it.
    primary.SetPlayer({PlayerChoice::Stay, 1});
    BootReady();
    trace.Mark();
    BackgroundAndBack();
    EXPECT_TRUE(Traced("log info Showing app open ad."));
    EXPECT_TRUE(Traced("ad primary show app_open"));
    Frames(1);
    EXPECT_TRUE(ads().isAppOpenRunning);
    // While it is open another resume shows nothing new.
    engine.SetAppPaused(false);
    BackgroundAndBack();
    EXPECT_EQ(Count("ad primary show app_open"), 1);
    // The countdown is cleared so that the close below is accepted.
    primary.SetCloseCountdown(0);
    ASSERT_TRUE(primary.Close());
    Frames(2);
    EXPECT_FALSE(ads().isAppOpenRunning);
    // Closing the ad resumes the app as well, and that resume must not open another one.
    EXPECT_EQ(Count("ad primary show app_open"), 1);

    // The next return, before the reload has finished, only asks for one.
    trace.Mark();
    BackgroundAndBack();
    EXPECT_TRUE(Traced("log info App open ad is not ready yet."));
    // The reload started by the close lies before the mark, so this line comes from the return
    // itself.
    EXPECT_TRUE(Traced("ad primary load app_open test-pub-0000000000000000/1000000005"));
    EXPECT_FALSE(Traced("ad primary show app_open"));
}

TEST_F(MobAdsNetworkFullScreenTest, RemoteSwitchesOffSuppressEachKindButNotRewarded) {
    configure = [](MobAdsNetwork& m) { m.AppOpenRequiredOnPauseApp = true; };
    BootReady();
    RemoteAdSwitches& switches = *RemoteAdSwitches::instance;
    // "false", "TRUE" and "1" all count as off: a switch is not read as a loose yes or no.
    switches.InterstitialHandler = "false";
    switches.OpenAppHandler = "TRUE";
    switches.BannerHandler = "1";
    switches.CustomBannerHandler = "";
    // Both banners are hidden beforehand, so a show that slipped past its switch would leave a
    // line after the mark.
    ads().HideBanner();
    ads().HideCustomBanner();
    trace.Mark();
    ads().ShowInterstitial("LevelFail");
    BackgroundAndBack();
    ads().ShowBanner();
    ads().ShowCustomBanner();
    // The location is stored before the switch is asked, so it changes even when no ad is shown.
    EXPECT_EQ(ads().interstitialAdLocation, "LevelFail");
    EXPECT_FALSE(TracedContaining("ad primary show"));
    EXPECT_FALSE(TracedContaining("ad banner"));
    // The rewarded ad comes after the checks above because its own show line would break them. It
    // has no switch to ask.
    int successes = 0;
    primary.SetPlayer({PlayerChoice::Reward, 1});
    ads().ShowRewardedAd([&] { ++successes; }, [] {}, "LivesGiven");
    Seconds(1.1);
    EXPECT_EQ(successes, 1);
}

}  // namespace
}  // namespace kr::testing
