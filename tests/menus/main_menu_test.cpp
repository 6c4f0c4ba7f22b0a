/*
 * Drives the main menu by its buttons and the back key, then reads the panels, the store and the
 * trace. One flag, isPress, is shared by the policy panel and the exit dialog: while either is
 * open it is set, and neither can open over the other. The policy panel shows at each opening
 * until "Policy" is stored, so tests of anything else store it before they open the menu. Marks
 * are set just before an action so that only its own traces count.
 */
#include "core/_ProgressPrefs.h"
#include "menus/MainMenu.h"
#include "menus/menu_fixture.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/render.h"
#include "platform/url.h"

namespace kr::testing {
namespace {

class MainMenuTest : public MenuTest {
protected:
    MainMenu& menu() { return *engine().FindComponent<MainMenu>(); }
    // The cross-promotion's own back-key shortcut switches to the level selection; switched off here so
    // the menu's back-key handling is seen alone.
    void OpenMenu() {
        // The shortcut belongs to the scene, so it can be looked up only after opening and must be
        // switched off again each time.
        Open("0_MainMenu");
        if (Component* shortcut = engine().FindComponentByType("ServerIconAD")) shortcut->SetEnabled(false);
    }
};

// Holding back for 30 frames does nothing while the panel is open. Accepting closes it, stores 1
// and frees the back key, so the same key then opens the dialog.
TEST_F(MainMenuTest, FirstStartShowsThePolicyPanelAndTheBackKeyWaitsUntilItIsAnswered) {
    OpenMenu();
    EXPECT_TRUE(Active("PolicyPanel"));
    EXPECT_TRUE(menu().isPress);

    HoldBack(30);
    EXPECT_FALSE(Active("ExitDialog")) << "the policy panel blocks the exit dialog";

    Press("BtnAccept");
    EXPECT_FALSE(Active("PolicyPanel"));
    EXPECT_EQ(store().GetInt("Policy"), 1);
    HoldBack();
    EXPECT_TRUE(Active("ExitDialog"));
}

// Declining writes no key at all, which is why loading the scene again shows the panel again.
TEST_F(MainMenuTest, DecliningClosesThePanelForThisVisitOnly) {
    OpenMenu();
    Press("BtnDecline");
    EXPECT_FALSE(Active("PolicyPanel"));
    EXPECT_FALSE(menu().isPress);
    EXPECT_FALSE(store().HasKey("Policy"));

    Load("0_MainMenu");
    EXPECT_TRUE(Active("PolicyPanel"));
}

TEST_F(MainMenuTest, AcceptedPolicyStaysClosedAtTheNextStart) {
    store().SetInt("Policy", 1);
    OpenMenu();
    EXPECT_FALSE(Active("PolicyPanel"));
    EXPECT_FALSE(menu().isPress);
}

// The key stays down for 60 frames, yet the flag set by the first opening keeps the dialog from
// being opened again. The single click counted since the mark belongs to the No button.
TEST_F(MainMenuTest, HoldingBackOpensTheDialogOnceAndNoLetsItOpenAgain) {
    store().SetInt("Policy", 1);
    OpenMenu();
    Mark();
    HoldBack(60);
    EXPECT_TRUE(Active("ExitDialog"));
    EXPECT_TRUE(menu().isPress);

    Press("BtnNo");
    EXPECT_FALSE(Active("ExitDialog"));
    EXPECT_FALSE(menu().isPress);
    EXPECT_EQ(Count("sound cue ButtonSound"), 1);

    HoldBack();
    EXPECT_TRUE(Active("ExitDialog"));
    // An open dialog blocks the privacy panel too.
    Press("BtnPrivacyPolicy");
    EXPECT_FALSE(Active("PolicyPanel"));

    // Quitting is only recorded on the device, so the test goes on and can read the request.
    Press("BtnYes");
    EXPECT_TRUE(engine().device().quitRequested());
    EXPECT_TRUE(Traced("quit"));
}

// The package identifier is set before the press because the page's address is built from it.
TEST_F(MainMenuTest, RateOpensTheStorePageWithoutAClickAndLeavesRateUntouched) {
    store().SetInt("Policy", 1);
    app->device().SetPackageIdentifier("com.kennelrun.policevan");
    OpenMenu();
    Mark();
    Press("BtnRateUs");
    EXPECT_TRUE(Traced("url open https://play.google.com/store/apps/details?id=com.kennelrun.policevan"));
    EXPECT_FALSE(Traced("sound cue ButtonSound"));
    EXPECT_FALSE(store().HasKey("Rate"));
}

// A slash at the end of the store address is not doubled. Characters with a meaning in a query are
// percent-encoded: "x&y=z #1" becomes "x%26y%3Dz%20%231", so it stays one value. An empty
// identifier gives an empty value, not an error.
TEST(StorePageURL, EncodesThePackageIdentifierAsAQueryValue) {
    struct Case {
        const char* store;
        const char* package;
        const char* url;
    } cases[] = {
        {"https://play.google.com", "com.kennelrun.policevan",
         "https://play.google.com/store/apps/details?id=com.kennelrun.policevan"},
        {"https://play.google.com/", "a.b", "https://play.google.com/store/apps/details?id=a.b"},
        {"http://127.0.0.1:8080", "x&y=z #1", "http://127.0.0.1:8080/store/apps/details?id=x%26y%3Dz%20%231"},
        {"https://s.example", "", "https://s.example/store/apps/details?id="},
    };
    for (const Case& c : cases) EXPECT_EQ(StorePageURL(c.store, c.package), c.url) << c.package;
}

TEST_F(MainMenuTest, SiteLinkOpensThePrivacyPageFromTheSettings) {
    std::string error;
    // The setting must be accepted before the rest means anything, so a refusal ends the test and
    // prints its reason.
    ASSERT_TRUE(app->SetSetting("privacyPolicyURL", "https://example.org/kennel/privacy", &error)) << error;
    OpenMenu();
    Mark();
    Press("BtnSiteLink");
    EXPECT_TRUE(Traced("url open https://example.org/kennel/privacy"));
    EXPECT_TRUE(Traced("sound cue ButtonSound"));
}

// Time is stopped and the listener paused first, as a paused level would leave them, so the menu
// itself must have put them back.
TEST_F(MainMenuTest, FirstFrameRestoresTimeAndAudioAndKeepsTheScreenOn) {
    store().SetInt("Policy", 1);
    engine().SetTimeScale(0);
    engine().listener().SetPaused(true);
    OpenMenu();
    EXPECT_EQ(engine().time().timeScale, 1);
    EXPECT_FALSE(engine().listener().paused());
    EXPECT_TRUE(engine().device().screenNeverSleeps());
    EXPECT_TRUE(Traced("sound cue MainMenu"));
}

// The angle is the whole game time times the multiplier, not a sum of steps: at 3 s it would be 6
// degrees. So changing the multiplier after the menu has opened still gives the full product.
TEST_F(MainMenuTest, SkyTurnsAtSpeedMultiplierDegreesPerSecondOfGameTime) {
    store().SetInt("Policy", 1);
    OpenMenu();
    menu().speedMultiplier = 2;
    Wait(2);
    const float expected = static_cast<float>(engine().time().time) * 2;
    EXPECT_FLOAT_EQ(engine().renderSettings().skybox->GetFloat("_Rotation"), expected);
}

// Pausing is seen on the audio listener: opening the panel pauses it and the OK button resumes it.
TEST_F(MainMenuTest, SettingsPausesEverythingButClicksUntilOk) {
    store().SetInt("Policy", 1);
    OpenMenu();
    Press("BtnSettings");
    EXPECT_TRUE(Active("SettingsPanel"));
    EXPECT_TRUE(engine().listener().paused());
    Press("BtnSettingsOk");
    EXPECT_FALSE(Active("SettingsPanel"));
    EXPECT_FALSE(engine().listener().paused());
}

// The load is carried out on the next frame, so one must run before the scene name is read.
TEST_F(MainMenuTest, PlayLoadsTheLevelSelection) {
    store().SetInt("Policy", 1);
    OpenMenu();
    Mark();
    Press("BtnPlay");
    Frames(1);
    EXPECT_EQ(engine().activeSceneName(), "1_LevelSelection");
    EXPECT_TRUE(Traced("sound cue ButtonSound"));
}

}  // namespace
}  // namespace kr::testing
