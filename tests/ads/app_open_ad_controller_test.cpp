/*
 * Runs AppOpenAdController in a scene that holds nothing else, and checks when it loads, shows and
 * reloads its advertisement. Consent and fill are set before the boot, because the first load
 * follows from start-up without any call by the test.
 */
#include "ads/AppOpenAdController.h"
#include "ads/ads_fixture.h"

namespace kr::testing {
namespace {

class AppOpenAdControllerTest : public AdsTest {
protected:
    AppOpenAdControllerTest() {
        // Added after the fixture's two scenes, so it has index 2, the number each test here
        // boots.
        engine.AddScene("AppOpen",
                        [](Engine& e) { e.CreateObject("AppOpen").AddComponent<AppOpenAdController>(); });
    }
    AppOpenAdController& controller() { return *engine.FindComponent<AppOpenAdController>(); }
};

TEST_F(AppOpenAdControllerTest, LoadsItsOwnUnitOnceReadyShowsAndReloadsAfterTheClose) {
    primary.consentStandIn().SetStoredStatus(ConsentStatus::NotRequired);
    engine.Boot(2);
    Seconds(1);
    EXPECT_TRUE(Traced("log info Loading the app open ad."));
    // This unit ends in 6, while the ad manager's own app-open unit ends in 5, so the line tells
    // the two apart.
    EXPECT_TRUE(Traced("ad primary load app_open test-pub-0000000000000000/1000000006"));
    ASSERT_TRUE(controller().IsAdAvailable());
    controller().ShowAppOpenAd();
    EXPECT_TRUE(Traced("log info Showing app open ad."));
    Seconds(1.2);
    EXPECT_TRUE(Traced("log info App open ad full screen content closed."));
    // One load came from start-up and one from the close.
    EXPECT_EQ(Count("ad primary load app_open test-pub-0000000000000000/1000000006"), 2);
}

TEST_F(AppOpenAdControllerTest, WithoutAnAdAShowOnlyLogsAndWithoutConsentNothingLoads) {
    engine.Boot(2);  // consent unknown: nothing may be requested
    Seconds(1);
    EXPECT_FALSE(TracedContaining("ad primary load"));
    controller().ShowAppOpenAd();
    EXPECT_TRUE(Traced("log error App open ad is not ready yet."));
    // Checked again after the show, because a show without an advertisement must not start a load
    // either.
    EXPECT_FALSE(TracedContaining("ad primary load"));
}

TEST_F(AppOpenAdControllerTest, ALoadFailureIsLoggedWithoutRetry) {
    primary.consentStandIn().SetStoredStatus(ConsentStatus::NotRequired);
    primary.SetFill(AdFormat::AppOpen, false);
    engine.Boot(2);
    // Three seconds leave room for a retry, so the count of 1 below shows that none was made.
    Seconds(3);
    EXPECT_TRUE(Traced("log error app open ad failed to load an ad with error : No fill."));
    EXPECT_EQ(Count("ad primary load app_open test-pub-0000000000000000/1000000006"), 1);
}

}  // namespace
}  // namespace kr::testing
