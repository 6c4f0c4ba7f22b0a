/*
 * Boots the engine with the ad manager and checks, through the trace, the way from consent to
 * started networks to the main menu. A test lets frames pass, then reads which lines were traced,
 * how often and in which frame. Consent answers and stored statuses that differ from the fixture's
 * are set before the boot, because start-up asks for consent at once. The cases run from a first
 * launch through kept, refused and failed consent to a scene without a consent controller and a
 * duplicate manager.
 */
#include "ads/ads_fixture.h"

namespace kr::testing {
namespace {

using MobAdsNetworkStartupTest = AdsTest;

TEST_F(MobAdsNetworkStartupTest, FirstRunGathersConsentThenStartsTheNetworksAndTheMenuFollows15sLater) {
    Boot();
    Seconds(0.2);
    EXPECT_TRUE(Traced("consent update"));
    EXPECT_TRUE(Traced("consent form show"));
    EXPECT_TRUE(Traced("consent status obtained"));
    ASSERT_TRUE(Traced("ad primary init"));
    EXPECT_TRUE(Traced("ad second init \"\" false"));
    // Less than init + 1 on whole frame numbers lets both fall in one frame: consent at frame 5
    // passes with init at 5 and fails with init at 4.
    EXPECT_LT(FrameOf("consent status obtained"), FrameOf("ad primary init") + 1);
    // A paused level's time scale does not hold the launch: the wait is in real time.
    engine.SetTimeScale(0);
    Seconds(2);
    const uint64_t init = FrameOf("ad primary init");
    const uint64_t load = FrameOf("scene load 0_MainMenu");
    // Stops here on a zero, since the unsigned subtraction below would wrap to a huge number.
    ASSERT_NE(load, 0u);
    EXPECT_EQ(load - init, 90u);  // 1.5 s of 60 frames
    EXPECT_EQ(Count("scene load 0_MainMenu"), 1);
    // Once ready the manager requests every kind, the rewarded interstitial too.
    for (const char* line : {"ad primary load banner test-pub-0000000000000000/1000000001",
                             "ad primary load interstitial test-pub-0000000000000000/1000000002",
                             "ad primary load rewarded test-pub-0000000000000000/1000000003",
                             "ad primary load rewarded_interstitial test-pub-0000000000000000/1000000004",
                             "ad primary load app_open test-pub-0000000000000000/1000000005"})
        EXPECT_TRUE(Traced(line)) << line;
    EXPECT_TRUE(Traced("ad banner B1 create test-pub-0000000000000000/1000000001 banner top"));
    EXPECT_TRUE(Traced("ad banner custom create test-pub-0000000000000000/1000000001 medium_rectangle top"));
    EXPECT_FALSE(TracedContaining("ad banner B2"));
    EXPECT_TRUE(ads().isRewardedAdLoaded);
}

TEST_F(MobAdsNetworkStartupTest, ConsentFromAnEarlierRunStartsTheNetworksTwiceAndLoadsTheMenuTwice) {
    BootReady();
    Seconds(2);
    // One start comes at once from the stored consent and one after the refresh; each goes on to
    // load the menu.
    EXPECT_EQ(Count("ad primary init"), 2);
    EXPECT_EQ(Count("ad primary ready"), 2);
    // The second network was not yet initialised at the second call.
    EXPECT_EQ(Count("ad second init \"\" false"), 2);
    EXPECT_EQ(Count("scene load 0_MainMenu"), 2);
    EXPECT_FALSE(Traced("consent form show"));
    // Each completion runs the whole request sequence, each request replacing its predecessor.
    EXPECT_EQ(Count("ad banner B1 destroy"), 1);
}

TEST_F(MobAdsNetworkStartupTest, WithoutConsentNothingIsRequestedAndTheMenuStillFollows) {
    primary.consentStandIn().SetFormAnswer(ConsentAnswer::Dismiss);
    Boot();
    Seconds(2);
    EXPECT_TRUE(Traced("consent form show"));
    EXPECT_FALSE(Traced("ad primary init"));
    EXPECT_FALSE(TracedContaining("ad second"));
    EXPECT_EQ(Count("scene load 0_MainMenu"), 1);

    // The show operations say why and do nothing else; the rewarded request fails as when nothing is ready.
    trace.Mark();
    ads().ShowBanner();
    ads().ShowCustomBanner();
    ads().ShowInterstitial("Pause");
    int fails = 0, successes = 0;
    ads().ShowRewardedAd([&] { ++successes; }, [&] { ++fails; }, "LivesGiven");
    // Checked before another frame runs, so the fail callback has to be called inside
    // ShowRewardedAd itself.
    EXPECT_EQ(fails, 1);
    // Even a start of the ads (the first-run panel's answer) requests nothing while consent forbids it.
    ads().InitializeAds();
    Seconds(2);
    EXPECT_FALSE(TracedContaining("ad primary load"));
    EXPECT_FALSE(TracedContaining("ad banner"));
    EXPECT_FALSE(TracedContaining("ad second show"));
    EXPECT_TRUE(
        Traced("log info Showing a banner: no advertisement is requested without the player's consent."));
    // A refused call still leaves its state behind: the placement and the banner status are stored
    // although nothing was shown.
    EXPECT_EQ(ads().interstitialAdLocation, "Pause");
    EXPECT_EQ(ads().statusBannerB1, BannerStatus::Show);
    EXPECT_EQ(successes, 0);
}

TEST_F(MobAdsNetworkStartupTest, AConsentErrorIsLoggedAndRecordedAndStartUpGoesOnByTheStatus) {
    // The stored status alone permits the start, so the failed update costs only the refresh.
    primary.consentStandIn().SetStoredStatus(ConsentStatus::NotRequired);
    primary.consentStandIn().FailNextUpdate("network down");
    Boot();
    Seconds(2);
    EXPECT_TRUE(Traced("log error Failed to gather consent with error: network down"));
    EXPECT_EQ(store->GetInt("Consent"), 0);
    // Tells a 0 that was really written from a key that is absent.
    EXPECT_TRUE(store->HasKey("Consent"));
    EXPECT_EQ(Count("ad primary init"), 2);  // at once, and after the (failed) refresh
}

TEST_F(MobAdsNetworkStartupTest, WithoutAConsentControllerNothingStarts) {
    engine.AddScene("Bare", [](Engine& e) { e.CreateObject("Ads").AddComponent<MobAdsNetwork>(); });
    engine.Boot(2);
    // Twice the 1.5 s wait before the menu, so its absence does not come from stopping too early.
    Seconds(3);
    EXPECT_FALSE(Traced("consent update"));
    EXPECT_FALSE(Traced("ad primary init"));
    EXPECT_FALSE(TracedContaining("scene load 0_MainMenu"));
}

TEST_F(MobAdsNetworkStartupTest, DeclinedPersonalisationMakesEveryRequestNonPersonalised) {
    struct Case {
        bool panelDeclined;
        ConsentAnswer form;
        bool nonPersonalised;
    };
    // Either refusal is enough: the second row declines in the panel and accepts the form, the
    // third does the reverse, and both give non-personalised requests.
    const Case cases[] = {{false, ConsentAnswer::Accept, false},
                          {true, ConsentAnswer::Accept, true},
                          {false, ConsentAnswer::Decline, true}};
    Boot();
    Seconds(2);
    for (const Case& c : cases) {
        store->SetInt("ConsentSet", c.panelDeclined ? 0 : 1);
        // Clears the status the previous round left, so that each row's form answer counts afresh
        // within the one boot.
        primary.consentStandIn().SetStoredStatus(ConsentStatus::Unknown);
        primary.consentStandIn().SetFormAnswer(c.form);
        ads().InitializeAdsConsent();
        Seconds(0.2);
        ads().RequestInterstitial1();
        ASSERT_NE(primary.lastRequest(), nullptr);
        EXPECT_EQ(primary.lastRequest()->nonPersonalizedAds, c.nonPersonalised) << c.panelDeclined;
    }
    EXPECT_TRUE(Traced("ad primary non-personalised interstitial"));
}

TEST_F(MobAdsNetworkStartupTest, ASecondManagerRemovesItselfAndTheFirstStays) {
    BootReady();
    MobAdsNetwork* first = &ads();
    // Loading the start scene again creates a second manager and a second switch reader beside the
    // ones that survived.
    engine.LoadScene("Startup");
    Frames(3);
    EXPECT_EQ(MobAdsNetwork::instance, first);
    EXPECT_EQ(engine.FindComponents<MobAdsNetwork>().size(), 1u);
    EXPECT_EQ(engine.FindComponents<RemoteAdSwitches>().size(), 1u);
}

}  // namespace
}  // namespace kr::testing
