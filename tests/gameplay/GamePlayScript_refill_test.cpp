// The rewarded refill and the rate-us prompt of the level controller, against the real ad manager on the
// ad stand-ins: the question, the offline notice, no advertisement, a reward earned or not, a scene
// change while an advertisement is open, and the answers on the rate-us prompt.
#include <vector>

#include "ads/ads_fixture.h"
#include "core/GameManager.h"
#include "core/_ProgressPrefs.h"
#include "gameplay/CollisionScript.h"
#include "gameplay/GamePlayScript.h"
#include "gameplay/GamePlayScript_scene.h"
#include "platform/audio.h"
#include "platform/store.h"
#include "props/ResetVariables.h"

namespace kr::testing {
namespace {

constexpr int kHearts = 3;

// The bare gameplay scene plus what the refill needs: its three panels, the offer button and the van's
// health with a row of hearts, all switched off so a refill shows.
void BuildRefillGamePlay(Engine& engine) {
    // As in the game: the run flags are cleared at every load of the level.
    engine.CreateObject("ResetVariables").AddComponent<ResetVariables>();
    BuildBareGamePlay(engine);
    auto& gps = *engine.FindByName("GamePlay")->GetComponent<GamePlayScript>();
    gps.PermissionForAd = &Hidden(engine, "PermissionForAd");
    gps.CheckInternet = &Hidden(engine, "CheckInternet");
    gps.youAreRewarded = &Hidden(engine, "youAreRewarded");
    gps.WatchVideoBtn = &engine.CreateObject("WatchVideoBtn");
    auto& health = engine.FindByName("Police_Van")->AddComponent<CollisionScript>();
    for (int i = 0; i < kHearts; ++i)
        health.Hearts.push_back(&engine.CreateObject("Heart").AddComponent<Toggle>());
    gps.PlayerScript = &health;
}

class RefillTest : public AdsTest {
protected:
    RefillTest() {
        Store::SetCurrent(store.get());
        GameManager& run = GameManager::Instance();
        run.gameover = run.timeover = run.win = run.arrowFollow = false;
        run.CountForRateUs = 0;
        engine.AddScene("2_GamePlay", &BuildRefillGamePlay);  // build index 2, after the ads' two scenes
        primary.SetPlayer({PlayerChoice::Reward, 1});
    }
    ~RefillTest() override { Store::SetCurrent(nullptr); }

    // Boots the ad manager until every advertisement has loaded, then plays level 1 past its intro.
    void StartLevel() {
        store->SetInt("Tutorial", 1);
        store->SetInt("levelConditions", 1);
        BootReady();
        LoadLevel();
    }
    void LoadLevel() {
        engine.LoadScene("2_GamePlay");
        Frames(2);
        ASSERT_NE(GamePlayScript::Static, nullptr);
        gps().BtnOk();
    }
    GamePlayScript& gps() { return *GamePlayScript::Static; }
    CollisionScript& van() { return *gps().PlayerScript.get(); }
    static bool Shown(const ObjectRef& o) { return o->activeSelf(); }
    double TimeScale() const { return engine.time().timeScale; }
    int HeartsOn() {
        int on = 0;
        for (auto& heart : van().Hearts) on += heart->isOn;
        return on;
    }
    // The player presses the offer and then yes; the advertisement (if any) plays out.
    void AcceptOffer(double watchSeconds = 1.2) {
        gps().WatchVideo();
        gps().WatchVideo_yes();
        Seconds(watchSeconds);
    }
};

TEST_F(RefillTest, TheOfferStopsTimeAndNoResumesIt) {
    StartLevel();
    gps().WatchVideo();
    EXPECT_TRUE(Shown(gps().PermissionForAd));
    EXPECT_EQ(TimeScale(), 0);
    const float count = gps().Count;
    Seconds(2);
    EXPECT_FLOAT_EQ(gps().Count, count);

    gps().WatchVideo_No();
    EXPECT_FALSE(Shown(gps().PermissionForAd));
    EXPECT_FALSE(Shown(gps().CheckInternet));
    EXPECT_EQ(TimeScale(), 1);
}

// Carrier data and a local network both count as online; only no connection shows the notice.
TEST_F(RefillTest, OnlyAnUnreachableDeviceGetsTheConnectionNotice) {
    StartLevel();
    struct Case {
        Reachability reach;
        bool adShown;
    } cases[] = {{Reachability::NotReachable, false},
                 {Reachability::ViaCarrierDataNetwork, true},
                 {Reachability::ViaLocalAreaNetwork, true}};
    for (const Case& c : cases) {
        device.SetReachability(c.reach);
        trace.Mark();
        gps().WatchVideo();
        gps().WatchVideo_yes();
        EXPECT_EQ(Traced("ad primary show rewarded"), c.adShown) << static_cast<int>(c.reach);
        EXPECT_EQ(Shown(gps().CheckInternet), !c.adShown);
        if (!c.adShown) {
            EXPECT_FALSE(Shown(gps().PermissionForAd));
            EXPECT_EQ(TimeScale(), 0);
            gps().Ok_CheckInternet();
            EXPECT_FALSE(Shown(gps().CheckInternet));
            EXPECT_EQ(TimeScale(), 1);
        }
        Seconds(1.2);  // the advertisement plays out
        gps().ok_RewardedPannel();
        Seconds(0.6);  // and is loaded again
    }
}

TEST_F(RefillTest, AnEarnedRewardFillsTheHeartsAndTakesTheOfferAway) {
    StartLevel();
    for (auto& heart : van().Hearts) heart->SetIsOnWithoutNotify(false);
    van().HealthCounter = 1;
    gps().WatchVideo();
    const float count = gps().Count;
    gps().WatchVideo_yes();
    Seconds(1.2);

    EXPECT_EQ(van().HealthCounter, 100);
    EXPECT_EQ(HeartsOn(), kHearts);
    EXPECT_TRUE(Shown(gps().youAreRewarded));
    EXPECT_FALSE(Shown(gps().PermissionForAd));
    EXPECT_FALSE(Shown(gps().WatchVideoBtn));
    EXPECT_FALSE(gps().IsRewardedBtn);
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_TRUE(engine.listener().paused());
    // No time is added: the clock only ran on for the frames after the reward.
    EXPECT_LE(gps().Count, count);
    EXPECT_EQ(analytics.adEvents.back(), "reward LivesGiven Rewarded Admob");

    for (auto& heart : van().Hearts) heart->SetIsOnWithoutNotify(false);
    gps().ok_RewardedPannel();
    EXPECT_FALSE(Shown(gps().youAreRewarded));
    EXPECT_EQ(van().HealthCounter, 3);
    EXPECT_EQ(HeartsOn(), kHearts);
    EXPECT_FALSE(engine.listener().paused()) << "the reward panel's OK leaves the game silent";
}

TEST_F(RefillTest, AnAdvertisementClosedEarlyLeavesTheQuestionOpen) {
    primary.SetPlayer({PlayerChoice::Close, 1});
    StartLevel();
    AcceptOffer();
    EXPECT_TRUE(Traced("ad primary closed rewarded"));
    EXPECT_TRUE(Shown(gps().PermissionForAd));
    EXPECT_FALSE(Shown(gps().CheckInternet));
    EXPECT_FALSE(Shown(gps().youAreRewarded));
    EXPECT_TRUE(Shown(gps().WatchVideoBtn));
    EXPECT_EQ(van().HealthCounter, 3);
    EXPECT_EQ(TimeScale(), 0);
}

// No advertisement on either network: the notice comes before yes returns, over the question, and its
// OK lets the game run while the question waits for an answer.
TEST_F(RefillTest, NoAdvertisementShowsTheNoticeOverTheQuestion) {
    primary.SetFill(AdFormat::Rewarded, false);
    second.SetInitCompletes(false);
    StartLevel();
    gps().WatchVideo();
    gps().WatchVideo_yes();
    EXPECT_TRUE(Shown(gps().CheckInternet));
    EXPECT_TRUE(Shown(gps().PermissionForAd));
    EXPECT_EQ(TimeScale(), 0);

    gps().Ok_CheckInternet();
    EXPECT_FALSE(Shown(gps().CheckInternet));
    EXPECT_TRUE(Shown(gps().PermissionForAd));
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(van().HealthCounter, 3);
}

// The reward arrives after the level was loaded again: the new level's controller gets nothing, and the
// old one, gone, is not touched.
TEST_F(RefillTest, ARewardForALevelThatWasLeftIsDropped) {
    StartLevel();
    gps().WatchVideo();
    gps().WatchVideo_yes();
    engine.LoadScene("2_GamePlay");
    Seconds(1.5);
    ASSERT_NE(GamePlayScript::Static, nullptr);
    EXPECT_TRUE(Traced("ad primary earned rewarded"));
    EXPECT_EQ(van().HealthCounter, 3);
    EXPECT_FALSE(Shown(gps().youAreRewarded));
    EXPECT_TRUE(Shown(gps().WatchVideoBtn));

    // The fail callback is held the same way: replayed with nothing to show, it reaches no one.
    ads().isRewardedAdLoaded = false;
    SecondAds::SetCurrent(nullptr);
    ads().ShowZephraRewarded();
    SecondAds::SetCurrent(&second);
    EXPECT_FALSE(Shown(gps().CheckInternet));
}

// Without a PlayerScript the reward still shows its panel and takes the offer away.
TEST_F(RefillTest, ARewardWithoutTheVansHealthStillShowsItsPanel) {
    StartLevel();
    gps().PlayerScript = nullptr;
    AcceptOffer();
    EXPECT_TRUE(Shown(gps().youAreRewarded));
    EXPECT_FALSE(Shown(gps().WatchVideoBtn));
    gps().ok_RewardedPannel();
    EXPECT_FALSE(Shown(gps().youAreRewarded));
}

class RateUsTest : public RefillTest {
protected:
    void StartRated() {
        StartLevel();
        gps().storeAddress = "https://store.example.test/";
        device.SetPackageIdentifier("com.kennel run&x");
        gps().popups[GamePlayScript::kRateUs]->SetActive(true);
        trace.Mark();
    }
    bool PromptShown() { return Shown(gps().popups[GamePlayScript::kRateUs]); }
};

TEST_F(RateUsTest, RatingStoresTheAnswerForGoodAndOpensTheStorePage) {
    StartRated();
    gps().BtnRateUs();
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(store->GetInt("Rate"), 1);
    // The identifier stays one query value, as on the main menu's rate button.
    EXPECT_TRUE(Traced("url open https://store.example.test/store/apps/details?id=com.kennel%20run%26x"));
    for (int win = 0; win < 6; ++win) gps().CheckForRateUs();
    EXPECT_FALSE(PromptShown());
}

TEST_F(RateUsTest, NotNowStoresNothingAndThePromptComesBackThreeWinsLater) {
    StartRated();
    gps().BtnNo();
    EXPECT_FALSE(PromptShown());
    EXPECT_EQ(store->GetInt("Rate"), 0);
    EXPECT_FALSE(TracedContaining("url open"));
    std::vector<bool> shown;
    for (int win = 0; win < 3; ++win) {
        gps().CheckForRateUs();
        shown.push_back(PromptShown());
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, false, true}));
}

// Wins through LevelWin across level loads: a win suppressed by an earlier loss neither counts nor
// shows the prompt.
TEST_F(RateUsTest, OnlyShownWinsCountTowardsThePrompt) {
    StartLevel();
    struct Play {
        bool lostFirst;
        bool prompt;
    } plays[] = {{false, false}, {true, false}, {false, false}, {false, true}};
    for (const Play& p : plays) {
        if (p.lostFirst) gps().LevelFail();
        gps().LevelWin();
        EXPECT_EQ(PromptShown(), p.prompt) << "lost first: " << p.lostFirst;
        LoadLevel();
    }
}

}  // namespace
}  // namespace kr::testing
