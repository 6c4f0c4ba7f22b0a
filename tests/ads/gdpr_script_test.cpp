#include "ads/GDPRScript.h"
#include "ads/ads_fixture.h"

namespace kr::testing {
namespace {

class GDPRScriptTest : public AdsTest {
protected:
    GDPRScriptTest() {
        engine.AddScene("Consent", [](Engine& e) { e.CreateObject("GDPR").AddComponent<GDPRScript>(); });
    }
    void BootConsentScene() { engine.Boot(2); }
};

TEST_F(GDPRScriptTest, AFormIsShownAgainAfterEveryDismissalWhileConsentIsRequired) {
    primary.consentStandIn().SetFormAnswer(ConsentAnswer::Dismiss);
    BootConsentScene();
    Frames(20);
    // A lower bound, since with every form dismissed the status stays Required and the cycle has
    // no end.
    EXPECT_GE(Count("consent form show"), 3);
    EXPECT_EQ(primary.consent().status(), ConsentStatus::Required);
}

TEST_F(GDPRScriptTest, OnceObtainedOneMoreFormIsLoadedButNotShown) {
    BootConsentScene();
    Frames(20);
    EXPECT_EQ(Count("consent form show"), 1);
    // The sequence is load, show, load: the second form arrives when the status is already
    // Obtained, so it stays unshown.
    EXPECT_EQ(Count("consent form load"), 2);
    EXPECT_EQ(primary.consent().status(), ConsentStatus::Obtained);
}

TEST_F(GDPRScriptTest, AnUpdateErrorIsLoggedAndEndsTheCycle) {
    primary.consentStandIn().FailNextUpdate("no network");
    BootConsentScene();
    Frames(10);
    EXPECT_TRUE(Traced("log error no network"));
    EXPECT_FALSE(Traced("consent form load"));
}

TEST_F(GDPRScriptTest, OutsideTheEeaNoFormIsLoaded) {
    // The update then yields NotRequired, which ends the cycle before its first load.
    primary.consentStandIn().SetInEEA(false);
    BootConsentScene();
    Frames(10);
    EXPECT_FALSE(Traced("consent form load"));
    EXPECT_EQ(primary.consent().status(), ConsentStatus::NotRequired);
}

}  // namespace
}  // namespace kr::testing
