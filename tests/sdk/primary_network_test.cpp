/*
 * Steps the simulated primary ad network through time on a headless engine and checks the
 * callbacks, trace lines, banner rectangles and pause state that result. Tests that load ads set
 * the stored consent first, start an operation, advance the clock with Seconds or Frames and then
 * look at locals filled by the callbacks. Those locals must outlive the stepped time, because the
 * lambdas hold them by reference. The timeline and banner placement tests need no engine and call
 * their code directly.
 */
#include "sdk/primary_network.h"

#include <gtest/gtest.h>

#include <thread>

#include "sdk/primary_timeline.h"
#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

TEST(SdkTimelineTest, StepsRunWhenDueThenPostedActionsAndWhatTheyAddWaits) {
    SdkTimeline timeline;
    std::vector<std::string> ran;
    timeline.After(0.5, [&] { ran.push_back("late"); });
    timeline.After(0, [&] {
        ran.push_back("step");
        // Already due when added, yet it waits for the next Pump, so a step that keeps adding
        // itself cannot hold one Pump in an endless loop.
        timeline.After(0, [&] { ran.push_back("added by a step"); });
    });
    timeline.Post([&] {
        ran.push_back("posted");
        timeline.Post([&] { ran.push_back("posted by a post"); });
    });
    // Pump takes the current time, not the time passed since the last call: 0.1, then 0.2, then
    // about 0.5. The step due at 0.5 stays behind here although it was added first.
    timeline.Pump(0.1);
    EXPECT_EQ(ran, (std::vector<std::string>{"step", "posted"}));
    timeline.Pump(0.2);
    EXPECT_EQ(ran, (std::vector<std::string>{"step", "posted", "added by a step", "posted by a post"}));
    // Due at exactly 0.5 s although thirty sixtieths do not add up to 0.5 exactly.
    double t = 0;
    for (int i = 0; i < 30; ++i) t += 1.0 / 60;
    // If the summed frames end a rounding error below 0.5, an exact comparison would hold the step
    // back until a later Pump.
    timeline.Pump(t);
    EXPECT_EQ(ran.back(), "late");
}

class PrimaryNetworkTest : public EngineTest {
protected:
    PrimaryNetworkTest() { primary.Attach(engine); }
    // Counts lines equal to the whole text, so a test can require that a line was traced zero
    // times.
    int Count(const std::string& text) const {
        int n = 0;
        for (auto& l : trace.lines()) n += l.text == text;
        return n;
    }
    // Loads one full-screen ad of `format` and returns it once loaded (null on no fill).
    std::unique_ptr<FullScreenAd> Loaded(AdFormat format) {
        std::unique_ptr<FullScreenAd> result;
        primary.Load(format, "unit/1", {}, [&](std::unique_ptr<FullScreenAd> ad, std::optional<AdError>) {
            result = std::move(ad);
        });
        // A load takes half a second, so 0.6 s lets the callback run while result, which it
        // captures by reference, still exists.
        Seconds(0.6);
        return result;
    }

    // As a member of the derived fixture it is built after the trace, log and engine of EngineTest
    // and destroyed before them.
    PrimaryNetwork primary{trace, log, ""};
};

TEST_F(PrimaryNetworkTest, LoadsFillOrFailAfterHalfASecond) {
    primary.consentStandIn().SetStoredStatus(ConsentStatus::NotRequired);
    struct Case {
        bool fills;
        const char* line;
    };
    for (Case c :
         {Case{true, "ad primary loaded interstitial"}, Case{false, "ad primary failed interstitial"}}) {
        primary.SetFill(AdFormat::Interstitial, c.fills);
        // A failed load also hands over a null ad, so called is kept apart from gotAd to tell a
        // failure from a callback that has not run yet.
        bool called = false, gotAd = false;
        std::optional<AdError> error;
        primary.Load(AdFormat::Interstitial, "pub/7", {},
                     [&](std::unique_ptr<FullScreenAd> ad, std::optional<AdError> e) {
                         called = true;
                         gotAd = ad != nullptr;
                         error = e;
                     });
        EXPECT_TRUE(Traced("ad primary load interstitial pub/7"));
        Seconds(0.45);
        EXPECT_FALSE(called);
        // 0.45 s is just short of the half second and 0.45 + 0.1 = 0.55 s just past it, which pins
        // the delay from both sides.
        Seconds(0.1);
        ASSERT_TRUE(called) << c.line;
        EXPECT_TRUE(Traced(c.line));
        EXPECT_EQ(gotAd, c.fills);
        EXPECT_EQ(error.has_value(), !c.fills);
    }
}

TEST_F(PrimaryNetworkTest, NothingLoadsWhileConsentForbidsAdvertising) {
    primary.consentStandIn().SetStoredStatus(ConsentStatus::Required);
    std::optional<AdError> error;
    // Starts true so that the check below passes because the callback ran with a null ad, not
    // because it was skipped.
    bool gotAd = true;
    primary.Load(AdFormat::Rewarded, "pub/3", {},
                 [&](std::unique_ptr<FullScreenAd> ad, std::optional<AdError> e) {
                     gotAd = ad != nullptr;
                     error = e;
                 });
    auto banner = primary.CreateBannerView("B1", "pub/1", AdSize::Standard, AdPosition::Top);
    bool bannerFailed = false;
    banner->onAdLoadFailed = [&](const AdError&) { bannerFailed = true; };
    banner->LoadAd({});
    Seconds(1);
    EXPECT_FALSE(gotAd);
    EXPECT_TRUE(error.has_value());
    EXPECT_TRUE(bannerFailed);
    EXPECT_TRUE(Traced("ad primary refused rewarded pub/3"));
    // A refused request must leave no load line at all, for the rewarded ad and the banner alike.
    EXPECT_EQ(Count("ad primary load rewarded pub/3"), 0);
    EXPECT_EQ(Count("ad primary load banner pub/1"), 0);
}

TEST_F(PrimaryNetworkTest, InitialisationCompletesOnAnotherThreadUnlessMainThreadEventsWereAsked) {
    const auto mainThread = std::this_thread::get_id();
    for (bool onMain : {false, true}) {
        primary.SetEventsOnMainThread(onMain);
        std::thread::id seenOn;
        primary.Initialize([&] { seenOn = std::this_thread::get_id(); });
        EXPECT_TRUE(Traced("ad primary init"));
        Seconds(PrimaryNetwork::kInitSeconds + 0.05);
        EXPECT_TRUE(Traced("ad primary ready"));
        // One comparison covers both passes: the thread ids have to differ when onMain is false
        // and match when it is true.
        EXPECT_EQ(seenOn == mainThread, onMain);
    }
}

TEST_F(PrimaryNetworkTest, NoCompletionWhenInitialisationIsSwitchedOff) {
    primary.SetInitCompletes(false);
    bool done = false;
    primary.Initialize([&] { done = true; });
    Seconds(3);
    EXPECT_FALSE(done);
    EXPECT_FALSE(Traced("ad primary ready"));
}

TEST_F(PrimaryNetworkTest, AShownAdPausesTheAppAndResumesItOnlyAfterTheCloseWasHeard) {
    primary.consentStandIn().SetStoredStatus(ConsentStatus::NotRequired);
    // Keeps the handlers on the test's own thread, where they can fill events and ask the engine
    // for its state without locking.
    primary.SetEventsOnMainThread(true);
    auto ad = Loaded(AdFormat::Interstitial);
    ASSERT_TRUE(ad);
    std::vector<std::string> events;
    bool pausedAtClose = false;
    ad->events.fullScreenOpened = [&] { events.push_back("opened"); };
    ad->events.impressionRecorded = [&] { events.push_back("impression"); };
    ad->events.paid = [&](const AdValue& v) { events.push_back("paid " + v.currencyCode); };
    ad->events.fullScreenClosed = [&] {
        events.push_back("closed");
        // Sampled inside the handler, since the app has already resumed by the time the test gets
        // control back.
        pausedAtClose = engine.appPaused();
    };
    ASSERT_TRUE(ad->CanShowAd());
    ad->Show();
    EXPECT_FALSE(engine.appPaused());  // the next frame goes to the background
    Frames(1);
    EXPECT_TRUE(engine.appPaused());
    EXPECT_TRUE(Traced("ad primary show interstitial"));
    ASSERT_TRUE(primary.openFullScreenAd());
    EXPECT_EQ(primary.openFullScreenAd()->label, "Test Ad");
    Seconds(1.1);  // the simulated player closes after 1 s
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "impression", "paid USD", "closed"}));
    EXPECT_TRUE(pausedAtClose);
    EXPECT_FALSE(engine.appPaused());
    EXPECT_FALSE(primary.openFullScreenAd());
    // Shown once: it cannot open again.
    EXPECT_FALSE(ad->CanShowAd());
}

TEST_F(PrimaryNetworkTest, RewardedFormatsEarnOnlyWhenWatchedToTheEnd) {
    primary.consentStandIn().SetStoredStatus(ConsentStatus::NotRequired);
    struct Case {
        PlayerChoice choice;
        bool earns;
        bool closes;
    };
    // Reward earns and closes, Close closes without earning, and Stay leaves the ad up and the app
    // paused until the test closes it.
    for (Case c : {Case{PlayerChoice::Reward, true, true}, Case{PlayerChoice::Close, false, true},
                   Case{PlayerChoice::Stay, false, false}}) {
        primary.SetPlayer({c.choice, 2});
        auto ad = Loaded(AdFormat::Rewarded);
        ASSERT_TRUE(ad);
        bool earned = false, closed = false;
        ad->events.fullScreenClosed = [&] { closed = true; };
        ad->Show([&] { earned = true; });
        Frames(1);
        EXPECT_TRUE(engine.appPaused());
        // With the frame just run this makes 1.9 s since Show, short of the player's 2 s; the next
        // 0.2 s reaches 2.1 s and passes it.
        Seconds(1.9 - 1.0 / 60);
        EXPECT_FALSE(closed);
        Seconds(0.2);
        EXPECT_EQ(earned, c.earns);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(engine.appPaused(), !c.closes);
        if (!c.closes) {
            // In the window: refused while the countdown runs, then watched to the end.
            primary.SetCloseCountdown(5);
            // The countdown is measured from Show: about 2.1 of its 5 s have passed, so Close is
            // refused, and 3 s more bring it to 5.1.
            EXPECT_FALSE(primary.Close());
            Seconds(3);
            EXPECT_TRUE(primary.Close());
            Frames(1);
            EXPECT_TRUE(earned);
            EXPECT_TRUE(closed);
        }
    }
}

TEST_F(PrimaryNetworkTest, ADestroyedHandleHearsNothingMore) {
    primary.consentStandIn().SetStoredStatus(ConsentStatus::NotRequired);
    primary.SetEventsOnMainThread(true);
    auto banner = primary.CreateBannerView("B1", "pub/1", AdSize::Standard, AdPosition::Top);
    bool loaded = false;
    banner->onAdLoaded = [&] { loaded = true; };
    banner->LoadAd({});
    // The load is still pending here, so its result arrives for a destroyed banner and must not
    // reach onAdLoaded.
    banner->Destroy();
    Seconds(1);
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(Traced("ad banner B1 destroy"));
    EXPECT_TRUE(primary.visibleBanners().empty());
}

TEST_F(PrimaryNetworkTest, BannersShowOnceLoadedUntilHiddenAtTheirAnchor) {
    primary.consentStandIn().SetStoredStatus(ConsentStatus::NotRequired);
    auto standard = primary.CreateBannerView("B1", "pub/1", AdSize::Standard, AdPosition::BottomRight);
    auto medium = primary.CreateBannerView("custom", "pub/2", AdSize::MediumRectangle, AdPosition::Center);
    EXPECT_TRUE(Traced("ad banner B1 create pub/1 banner bottom_right"));
    EXPECT_TRUE(Traced("ad banner custom create pub/2 medium_rectangle center"));
    standard->LoadAd({});
    medium->LoadAd({});
    EXPECT_TRUE(primary.visibleBanners().empty());  // nothing on screen before the load
    Seconds(0.6);
    auto shown = primary.visibleBanners();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].slot, "B1");
    EXPECT_EQ(shown[0].width, 320);
    EXPECT_EQ(shown[0].height, 50);
    // On the 1280 by 720 screen the bottom right anchor gives 960, 670, and the centred 300 by 250
    // banner starts at 490, 235.
    EXPECT_EQ(shown[0].x, 1280 - 320);
    EXPECT_EQ(shown[0].y, 720 - 50);
    EXPECT_EQ(shown[1].width, 300);
    EXPECT_EQ(shown[1].height, 250);
    EXPECT_EQ(shown[1].x, (1280 - 300) / 2);
    EXPECT_EQ(shown[1].y, (720 - 250) / 2);
    standard->Hide();
    EXPECT_TRUE(Traced("ad banner B1 hide"));
    ASSERT_EQ(primary.visibleBanners().size(), 1u);
    EXPECT_EQ(primary.visibleBanners()[0].slot, "custom");
}

TEST(BannerPlacementTest, SmartBannersSpanTheWidthAndScaleWithTheScreen) {
    BannerState smart{"B1", "u", AdSize::Smart, AdPosition::Top};
    BannerOnScreen placed = PlaceBanner(smart, 1280, 720);
    EXPECT_EQ(placed.width, 1280);
    EXPECT_EQ(placed.height, 50);
    EXPECT_EQ(placed.y, 0);
    BannerState standard{"B1", "u", AdSize::Standard, AdPosition::BottomLeft};
    // Twice 1280 by 720 in both directions, so the 320 by 50 banner doubles to 640 by 100 and its
    // top sits at 1340.
    placed = PlaceBanner(standard, 2560, 1440);
    EXPECT_EQ(placed.width, 640);
    EXPECT_EQ(placed.height, 100);
    EXPECT_EQ(placed.x, 0);
    EXPECT_EQ(placed.y, 1440 - 100);
}

}  // namespace
}  // namespace kr::testing
