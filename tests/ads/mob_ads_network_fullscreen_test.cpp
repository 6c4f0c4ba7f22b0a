/*
 * Follows full-screen advertisements from the request to show them, through the pause, close and
 * report, to the reload. It also covers what stands in when the primary network has nothing: the
 * rewarded interstitial if it is in use, then the second network, then the fail callback. Two
 * flags matter throughout: isAdClosed tells the next resume that it comes from an advertisement's
 * own close, and isAppOpenRunning is set while an app-open one is up. A test sets fill and player
 * before the showing they should affect, then lets frames or seconds pass for loads and closes to
 * finish.
 */
#include "ads/ads_fixture.h"
#include "analytics/AnalyticsReporter.h"

namespace kr::testing {
namespace {

class MobAdsNetworkFullScreenTest : public AdsTest {
protected:
    // A resume as a player coming back to the app makes it.
    void BackgroundAndBack() {
        // A frame runs after each change, so the pause is processed before the resume arrives
        // instead of the two cancelling out.
        engine.SetAppPaused(true);
        Frames(1);
        engine.SetAppPaused(false);
        Frames(1);
    }
};

// One showing of each primary format from load to reload, with the player tapping it once and the
// reload after its close finding no fill: every log line and network call of the path, in order.
struct FullScreenCycle {
    const char* name;
    // Picks the fill that is switched off and on, and also whether resumes are handled during the
    // cycle.
    AdFormat format;
    std::function<void()> show;
    // Called by the test once fill is back, because a failed reload is not retried by itself.
    std::function<void(MobAdsNetwork&)> load;
    bool MobAdsNetwork::*loadedFlag;  // cleared by the failed reload, set by the next load; null for none
    bool closeMarksReturn;            // the close marks the next resume as the return from it
    std::string report;               // what the close tells the analytics service
    // Holds the trace lines that begin with "log " or "ad primary "; other lines are filtered out
    // before comparing.
    std::vector<std::string> lines;
};

TEST_F(MobAdsNetworkFullScreenTest, EachFormatLogsItsOwnLinesFromShowThroughCloseToReload) {
    // The order differs by format and is part of the check. The interstitial logs its close before
    // the reload is requested, while the two rewarded formats request the reload first. The
    // app-open case has two loads and two failures after its close: one load comes from the close
    // itself, the other from the resume that follows, which is treated as an ordinary return and
    // finds nothing ready.
    const std::vector<FullScreenCycle> cycles = {
        {"interstitial",
         AdFormat::Interstitial,
         [this] { ads().ShowInterstitial("Pause"); },
         [](MobAdsNetwork& m) { m.RequestInterstitial1(); },
         nullptr,
         true,
         "interstitial Pause 0 Admob",
         {
             "ad primary show interstitial",
             "log info Interstitial ad full screen content opened.",
             "log info Interstitial ad recorded an impression.",
             "log info Interstitial ad paid 1000 USD.",
             "ad primary clicked interstitial",
             "log info Interstitial ad was clicked.",
             "ad primary closed interstitial",
             "log info Interstitial ad1 full screen content closed.",
             "ad primary load interstitial test-pub-0000000000000000/1000000002",
             "ad primary failed interstitial",
             "log error interstitial ad1 failed to load an ad with error : No fill.",
             "ad primary load interstitial test-pub-0000000000000000/1000000002",
             "ad primary loaded interstitial",
             "log info Interstitial ad1 loaded with response : ",
         }},
        {"rewarded",
         AdFormat::Rewarded,
         [this] { ads().ShowRewardedAd([] {}, [] {}, "LivesGiven"); },
         [](MobAdsNetwork& m) { m.CreateAndLoadRewardedAd(); },
         &MobAdsNetwork::isRewardedAdLoaded,
         true,
         "reward LivesGiven Rewarded Admob",
         {
             "ad primary show rewarded",
             "log info Rewarded ad full screen content opened.",
             "log info Rewarded ad recorded an impression.",
             "log info Rewarded ad paid 1000 USD.",
             "ad primary clicked rewarded",
             "log info Rewarded ad was clicked.",
             "ad primary earned rewarded",
             "ad primary closed rewarded",
             "ad primary load rewarded test-pub-0000000000000000/1000000003",
             "log info Rewarded ad full screen content closed.",
             "ad primary failed rewarded",
             "log error Rewarded ad failed to load an ad with error : No fill.",
             "ad primary load rewarded test-pub-0000000000000000/1000000003",
             "ad primary loaded rewarded",
             "log info Rewarded ad loaded with response : ",
         }},
        {"rewarded_interstitial",
         AdFormat::RewardedInterstitial,
         [this] { ads().ShowRewardedInterstitialAd([] {}, [] {}, "LivesGiven"); },
         [](MobAdsNetwork& m) { m.CreateAndLoadRewardedInterstitialAd(); },
         &MobAdsNetwork::isRewardedInterstitialAdLoaded,
         false,
         "reward LivesGiven RewardedInterstitial Admob",
         {
             "ad primary show rewarded_interstitial",
             "log info Rewarded interstitial ad full screen content opened.",
             "log info Rewarded interstitial ad recorded an impression.",
             "log info Rewarded interstitial ad paid 1000 USD.",
             "ad primary clicked rewarded_interstitial",
             "log info Rewarded interstitial ad was clicked.",
             "ad primary earned rewarded_interstitial",
             "ad primary closed rewarded_interstitial",
             "ad primary load rewarded_interstitial test-pub-0000000000000000/1000000004",
             "log info Rewarded interstitial ad full screen content closed.",
             "ad primary failed rewarded_interstitial",
             "log error rewarded interstitial ad failed to load an ad with error : No fill.",
             "ad primary load rewarded_interstitial test-pub-0000000000000000/1000000004",
             "ad primary loaded rewarded_interstitial",
             "log info Rewarded interstitial ad loaded with response : stand-in network, unit "
             "test-pub-0000000000000000/1000000004, test advertisement",
         }},
        {"app_open",
         AdFormat::AppOpen,
         [this] { BackgroundAndBack(); },
         [](MobAdsNetwork& m) { m.LoadAppOpenAd(); },
         nullptr,
         false,
         "Admob_OpenApp_Displayed",
         {
             "log info Showing app open ad.",
             "ad primary show app_open",
             "log info App open ad full screen content opened.",
             "log info App open ad recorded an impression.",
             "log info App open ad paid 1000 USD.",
             "ad primary clicked app_open",
             "log info App open ad was clicked.",
             "ad primary closed app_open",
             "log info App open ad full screen content closed.",
             "ad primary load app_open test-pub-0000000000000000/1000000005",
             "log info App open ad is not ready yet.",
             "ad primary load app_open test-pub-0000000000000000/1000000005",
             "ad primary failed app_open",
             "ad primary failed app_open",
             "log error app open ad failed to load an ad with error : No fill.",
             "log error app open ad failed to load an ad with error : No fill.",
             "ad primary load app_open test-pub-0000000000000000/1000000005",
             "ad primary loaded app_open",
             "log info App open ad loaded with response : stand-in network, unit "
             "test-pub-0000000000000000/1000000005, test advertisement",
         }},
    };
    // Stay keeps the advertisement open until the test closes it, which leaves time for the tap. A
    // countdown of 0 lets Close succeed straight away.
    primary.SetPlayer({PlayerChoice::Stay, 1});
    primary.SetCloseCountdown(0);
    BootReady();
    engine.CreateObject("AnalyticsReporter").AddComponent<AnalyticsReporter>();
    for (const FullScreenCycle& c : cycles) {
        SCOPED_TRACE(c.name);
        // Resumes are handled for the app-open case only, so they leave the flags to be seen.
        ads().AppOpenRequiredOnPauseApp = c.format == AdFormat::AppOpen;
        // The interstitial and rewarded cycles end with this flag set. Without the reset, the
        // rewarded interstitial's check that its close leaves the flag alone would see the value
        // from the cycle before.
        ads().isAdClosed = false;
        // Both lists are emptied so that the comparison with a single report covers this cycle
        // alone.
        analytics.adEvents.clear();
        analytics.customEvents.clear();
        trace.Mark();
        c.show();
        Frames(2);
        primary.Click();
        Frames(1);
        // Switched off while the advertisement is open: the showing is already under way, so what
        // fails is the reload started by its close.
        primary.SetFill(c.format, false);
        ASSERT_TRUE(primary.Close());
        Frames(2);
        // True for the interstitial and rewarded cycles, false for the other two.
        EXPECT_EQ(ads().isAdClosed, c.closeMarksReturn);
        EXPECT_FALSE(ads().isAdRunning);
        EXPECT_FALSE(ads().isAppOpenRunning);
        Seconds(0.6);
        // A null member pointer tests false, so the interstitial and app-open cycles skip the flag
        // checks.
        if (c.loadedFlag) {
            EXPECT_FALSE(ads().*c.loadedFlag);
        }
        primary.SetFill(c.format, true);
        // The failed reload left nothing loaded, so this call adds the last load and loaded lines
        // of the expected list.
        c.load(ads());
        Seconds(0.6);
        std::vector<std::string> lines;
        for (size_t i = trace.markIndex(); i < trace.lines().size(); ++i) {
            const std::string& text = trace.lines()[i].text;
            if (text.rfind("log ", 0) == 0 || text.rfind("ad primary ", 0) == 0) lines.push_back(text);
        }
        EXPECT_EQ(lines, c.lines);
        std::vector<std::string> reports = analytics.adEvents;
        // The app-open cycle reports through a custom event and the others through ad events.
        // Joining the lists lets one comparison check that exactly one report was made, of
        // whichever kind.
        reports.insert(reports.end(), analytics.customEvents.begin(), analytics.customEvents.end());
        EXPECT_EQ(reports, std::vector<std::string>{c.report});
        if (c.loadedFlag) {
            EXPECT_TRUE(ads().*c.loadedFlag);
        }
    }
}

TEST_F(MobAdsNetworkFullScreenTest, AnInterstitialPausesTheAppClosesResumesReloadsAndIsReported) {
    // Handling resumes is switched on so that the one caused by the interstitial's close could
    // bring up an app-open advertisement, which the test then rules out.
    configure = [](MobAdsNetwork& m) { m.AppOpenRequiredOnPauseApp = true; };
    BootReady();
    trace.Mark();
    ads().ShowInterstitial("LevelComplete");
    EXPECT_TRUE(Traced("ad primary show interstitial"));
    // The pause is checked a frame after the show, not directly after the call.
    Frames(1);
    EXPECT_TRUE(engine.appPaused());
    // Long enough for the player to close the advertisement and for the reload to be requested,
    // but the loaded interstitial is checked only after a further 0.6 seconds.
    Seconds(1.1);
    EXPECT_FALSE(engine.appPaused());
    EXPECT_TRUE(Traced("log info Interstitial ad1 full screen content closed."));
    EXPECT_TRUE(Traced("ad primary load interstitial test-pub-0000000000000000/1000000002"));
    EXPECT_EQ(analytics.adEvents, (std::vector<std::string>{"interstitial LevelComplete 0 Admob"}));
    // The resume from the ad's own close showed no app-open ad and used up the flag.
    EXPECT_FALSE(Traced("ad primary show app_open"));
    // The close set the flag and the resume cleared it again, so the next real return to the app
    // is free to show an app-open advertisement.
    EXPECT_FALSE(ads().isAdClosed);
    Seconds(0.6);
    EXPECT_NE(ads().interstitial1, nullptr);
}

TEST_F(MobAdsNetworkFullScreenTest, TheSecondNetworkStandsInAndThePrimaryReloadsInTheSameCall) {
    // Set before the boot, so the interstitial loaded at start-up fails and the primary has
    // nothing to show.
    primary.SetFill(AdFormat::Interstitial, false);
    BootReady();
    ASSERT_TRUE(second.isInitialized());
    trace.Mark();
    ads().ShowInterstitial("Pause");
    // No frame has run since ShowInterstitial, so both the second network's show and the primary's
    // new load happened inside that call.
    EXPECT_TRUE(Traced("ad second show Interstitial_Android"));
    EXPECT_TRUE(Traced("ad primary load interstitial test-pub-0000000000000000/1000000002"));
    // Already set while the second network's advertisement is still open, since no time has passed
    // since the request.
    EXPECT_TRUE(ads().isAdClosed);
    Seconds(1.1);
    EXPECT_TRUE(Traced("ad second complete Interstitial_Android"));
    // Once its advertisement is complete, the second network loads the next one for the same
    // placement.
    EXPECT_TRUE(Traced("ad second load Interstitial_Android"));
    EXPECT_EQ(analytics.adEvents, (std::vector<std::string>{"interstitial Pause 0 Zephra"}));
    EXPECT_FALSE(ads().isAdRunning);
}

TEST_F(MobAdsNetworkFullScreenTest, WithTheSecondNetworkNotReadyAnInterstitialRequestAsksItToLoad) {
    primary.SetFill(AdFormat::Interstitial, false);
    // With initialization never completing, the second network cannot stand in. The request turns
    // into a load on it, nothing is shown and the app keeps running.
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
    // Watching to the end gives one success. Closing early gives none, and it does not count as a
    // failure either, so neither callback runs in the second case.
    for (Case c : {Case{PlayerChoice::Reward, 1}, Case{PlayerChoice::Close, 0}}) {
        primary.SetPlayer({c.choice, 1});
        Seconds(0.6);  // the reload after the previous showing
        int successes = 0, fails = 0;
        ads().ShowRewardedAd([&] { ++successes; }, [&] { ++fails; }, "LivesGiven");
        // The callbacks refer to counters local to this pass, so the showing must be over before
        // the pass ends.
        Seconds(1.1);
        EXPECT_EQ(successes, c.successes);
        EXPECT_EQ(fails, 0);
    }
    EXPECT_EQ(analytics.adEvents.back(), "reward LivesGiven Rewarded Admob");

    // Nothing anywhere: the fail callback runs before the request returns, then the reload.
    primary.SetFill(AdFormat::Rewarded, false);
    // Lets the reload from the last close finish; the load that follows then finds no fill and
    // leaves the loaded flag false.
    Seconds(0.6);
    ads().CreateAndLoadRewardedAd();
    Seconds(0.6);
    EXPECT_FALSE(ads().isRewardedAdLoaded);
    int fails = 0;
    // Without a ready second network the fail is immediate.
    SecondAds::SetCurrent(nullptr);
    trace.Mark();
    ads().ShowRewardedAd([] {}, [&] { ++fails; }, "LivesGiven");
    // No frame has run since the request, so the count of 1 shows that the callback ran inside the
    // call, and the load line below shows that the reload did too.
    EXPECT_EQ(fails, 1);
    EXPECT_TRUE(TracedContaining("ad primary load rewarded"));
    // Put back because the second network was removed for this one request.
    SecondAds::SetCurrent(&second);
}

TEST_F(MobAdsNetworkFullScreenTest, TheRewardedInterstitialStandsInWhenUsed) {
    // Opts in to the format; the showing below then goes to it, ahead of the second network.
    configure = [](MobAdsNetwork& m) { m.RewardedInterstitialUsed = true; };
    primary.SetFill(AdFormat::Rewarded, false);
    primary.SetPlayer({PlayerChoice::Reward, 1});
    BootReady();
    int successes = 0;
    trace.Mark();
    ads().ShowRewardedAd([&] { ++successes; }, [] {}, "LivesGiven");
    EXPECT_TRUE(Traced("ad primary show rewarded_interstitial"));
    Seconds(1.1);
    EXPECT_EQ(successes, 1);
    // The report names the format that was shown, not the rewarded one that was asked for.
    EXPECT_EQ(analytics.adEvents.back(), "reward LivesGiven RewardedInterstitial Admob");
    // Its close leaves the flags alone.
    EXPECT_FALSE(ads().isAdClosed);
}

TEST_F(MobAdsNetworkFullScreenTest, TheSecondNetworksRewardedPlacementCountsAsEarnedEvenSkipped) {
    primary.SetFill(AdFormat::Rewarded, false);
    // Both players close early, so the success counted below cannot come from watching to the end.
    // It comes from the second network's placement finishing, which earns the reward even when
    // skipped.
    primary.SetPlayer({PlayerChoice::Close, 1});
    second.SetPlayer({PlayerChoice::Close, 1});
    BootReady();
    int successes = 0;
    ads().ShowRewardedAd([&] { ++successes; }, [] {}, "LivesGiven");
    Seconds(1.1);
    EXPECT_EQ(successes, 1);
    // The id is 0 here, where the primary network's reports carry the name of the format.
    EXPECT_EQ(analytics.adEvents.back(), "reward LivesGiven 0 Zephra");
}

TEST_F(MobAdsNetworkFullScreenTest, AnAppOpenAdComesOnResumeButNotAfterTheAdsOwnClose) {
    configure = [](MobAdsNetwork& m) { m.AppOpenRequiredOnPauseApp = true; };
    // Stay keeps the app-open advertisement up, so the test can send another resume while it is
    // open.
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
    // A whole pause and resume passes with the advertisement still open, and the count of shows
    // stays at 1.
    BackgroundAndBack();
    EXPECT_EQ(Count("ad primary show app_open"), 1);
    primary.SetCloseCountdown(0);
    ASSERT_TRUE(primary.Close());
    // These frames take in the resume that follows the close; the count stays at 1, so it brought
    // up no second advertisement.
    Frames(2);
    EXPECT_FALSE(ads().isAppOpenRunning);
    EXPECT_EQ(Count("ad primary show app_open"), 1);

    // The next return, before the reload has finished, only asks for one.
    trace.Mark();
    // Only a few frames have passed since the close, too few for the reload to finish, so the
    // return logs that nothing is ready and requests again.
    BackgroundAndBack();
    EXPECT_TRUE(Traced("log info App open ad is not ready yet."));
    EXPECT_TRUE(Traced("ad primary load app_open test-pub-0000000000000000/1000000005"));
    EXPECT_FALSE(Traced("ad primary show app_open"));
}

TEST_F(MobAdsNetworkFullScreenTest, RemoteSwitchesOffSuppressEachKindButNotRewarded) {
    configure = [](MobAdsNetwork& m) { m.AppOpenRequiredOnPauseApp = true; };
    BootReady();
    RemoteAdSwitches& switches = *RemoteAdSwitches::instance;
    // Four different spellings all read as off: "false", "TRUE" in capitals, "1" and an empty
    // value.
    switches.InterstitialHandler = "false";
    switches.OpenAppHandler = "TRUE";
    switches.BannerHandler = "1";
    switches.CustomBannerHandler = "";
    // Both banners are hidden before the mark, so these hide lines fall outside the check and a
    // later show would stand out.
    ads().HideBanner();
    ads().HideCustomBanner();
    trace.Mark();
    ads().ShowInterstitial("LevelFail");
    BackgroundAndBack();
    ads().ShowBanner();
    ads().ShowCustomBanner();
    // The location is stored before the switch stops the showing, so it changes even though
    // nothing appears.
    EXPECT_EQ(ads().interstitialAdLocation, "LevelFail");
    // One check covers the interstitial and the app-open advertisement. It has to come before the
    // rewarded showing below, which would trace a line of the same kind.
    EXPECT_FALSE(TracedContaining("ad primary show"));
    EXPECT_FALSE(TracedContaining("ad banner"));
    int successes = 0;
    primary.SetPlayer({PlayerChoice::Reward, 1});
    // Rewarded advertisements are not held back by these switches, so with all four off the player
    // still earns the reward.
    ads().ShowRewardedAd([&] { ++successes; }, [] {}, "LivesGiven");
    Seconds(1.1);
    EXPECT_EQ(successes, 1);
}

}  // namespace
}  // namespace kr::testing
