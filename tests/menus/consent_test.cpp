#include "ads/MobAdsNetwork.h"
#include "menus/ConcentAndPolicy.h"
#include "menus/menu_fixture.h"

namespace kr::testing {
namespace {

// The start-up scene with the real ad manager beside the consent panel. Each start of the ads loads the
// main menu 1.5 s later, on top of the start-up scene's own load at 1.5 s: counting those loads tells
// whether (and when) the consent panel started the ads.
class ConsentTest : public MenuTest {
protected:
    void Boot() {
        engine().Boot(3);  // "Startup"; the ad manager is created before the scene's first frame
        if (!MobAdsNetwork::instance) engine().CreateObject("Ads").AddComponent<MobAdsNetwork>();
        Mark();
        Frames(1);
    }
    int MainMenuLoads() { return Count("scene load 0_MainMenu"); }
};

TEST_F(ConsentTest, UnansweredShowsThePanelAndStartsNothing) {
    Boot();
    EXPECT_TRUE(Active("ConsentPanel"));
    EXPECT_FALSE(store().HasKey("ConsentSet"));
    Press("BtnShowPrivacy");
    EXPECT_TRUE(Active("PrivacyPanel"));
    Press("BtnPrivacyOk");
    EXPECT_FALSE(Active("PrivacyPanel"));
    EXPECT_TRUE(Active("ConsentPanel"));
    Wait(3);
    EXPECT_EQ(MainMenuLoads(), 0) << "the way on to the main menu waits for the answer";
    EXPECT_EQ(engine().activeSceneName(), "Startup");
    EXPECT_TRUE(Active("ConsentPanel"));
}

// The start-up's own way on, held by the open question, goes on in the frame of the answer; the start
// of the ads that the answer makes loads the menu once more 1.5 s later.
TEST_F(ConsentTest, TheAnswerLetsTheHeldWayOnGoOnAtOnce) {
    Boot();
    Wait(3);
    Press("BtnConsentDecline");
    Frames(1);
    EXPECT_EQ(MainMenuLoads(), 1);
    EXPECT_EQ(engine().activeSceneName(), "0_MainMenu");
    Wait(1.6);
    EXPECT_EQ(MainMenuLoads(), 2);
}

TEST_F(ConsentTest, EitherAnswerIsStoredClosesThePanelAndStartsTheAds) {
    for (auto [button, stored] : {std::pair{"BtnConsentAccept", 1}, std::pair{"BtnConsentDecline", 0}}) {
        app.reset();  // one game at a time: each installs its store as the process's current one
        app = std::make_unique<GameApp>(dir.path() + "/" + button);
        Boot();
        Wait(1);
        Press(button);
        EXPECT_EQ(store().GetInt("ConsentSet"), stored) << button;
        EXPECT_TRUE(store().HasKey("ConsentSet"));
        EXPECT_FALSE(Active("ConsentPanel"));
        Wait(1.4);
        EXPECT_EQ(MainMenuLoads(), 1) << button;
        Wait(0.2);
        EXPECT_EQ(MainMenuLoads(), 2) << button << ": the ads started at the answer";
    }
}

// Only the key's presence counts: a stored 0 starts the ads on the first frame as a 1 does.
TEST_F(ConsentTest, AnsweredEarlierStartsTheAdsAtOnceWhateverTheAnswer) {
    for (int answer : {0, 1}) {
        app.reset();
        app = std::make_unique<GameApp>(dir.path() + "/answer" + std::to_string(answer));
        store().SetInt("ConsentSet", answer);
        Boot();
        EXPECT_FALSE(Active("ConsentPanel"));
        Wait(2);
        EXPECT_EQ(MainMenuLoads(), 2) << answer;
        EXPECT_EQ(store().GetInt("ConsentSet"), answer) << "the answer is not rewritten";
    }
}

TEST_F(ConsentTest, TheAnswerIsStoredWhateverAdManagerTheSceneHas) {
    Open("Startup");
    Press("BtnConsentAccept");
    EXPECT_EQ(store().GetInt("ConsentSet"), 1);
    EXPECT_FALSE(Active("ConsentPanel"));
}

}  // namespace
}  // namespace kr::testing
