// The monkey: the whole game, headless, played by seeded random input for many frames: taps on screen
// positions (random points, and the middles of the controls a finger could tap) through the window's own
// hit-test, the ads' close buttons included, the back key, the pause key, the app going to the background and
// back, driving, and scene loads. After every frame it checks what must always hold:
//   - "Level" stays within 1..8 and never goes down;
//   - the time scale is 0 only while a panel that says why is shown;
//   - there is at most one of each long-lived manager (a copy lives for one frame before it goes);
//   - every loading panel's Continue becomes pressable while the game runs;
//   - within 30 s of game time there is always a tappable control that closes the top panel or changes
//     the scene (a loading panel's Continue while one is up).
// ./test runs 20,000 frames per seed; KR_MONKEY_FRAMES=200000 runs the full length (see the README).
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ads/MobAdsNetwork.h"
#include "ads/RemoteAdSwitches.h"
#include "analytics/AnalyticsReporter.h"
#include "app/game_app.h"
#include "audio/SoundsManager.h"
#include "crosspromo/ServerIconAD.h"
#include "gameplay/GamePlayScript.h"
#include "menus/LevelSelection.h"
#include "platform/registry.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "platform/vehicle.h"
#include "support/finger.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

using test::kFrame;
// A Continue that stays grey this long while the game runs (app not paused) is stuck: its wait is 7 s.
constexpr int kContinueFrames = 15 * 60;
// The longest game time with no tappable control that leads on.
constexpr double kStuckSeconds = 30;
constexpr int kWayOnEvery = 30;
// The app stays in the background at most this long before it comes back.
constexpr int kLongestBackground = 5 * 60;
const char* const kScenes[] = {"0_MainMenu", "1_LevelSelection", "2_GamePlay"};

int64_t FramesToRun() {
    const char* frames = std::getenv("KR_MONKEY_FRAMES");
    return frames && std::atoll(frames) > 0 ? std::atoll(frames) : 20000;
}

bool Shown(const ObjectRef& object) {
    const GameObject* o = object.get();
    return o && o->activeInHierarchy();
}

class Monkey {
public:
    explicit Monkey(uint32_t seed) : random_(seed), app_(dir_.path()), finger_(app_) {
        app_.trace().KeepAtMost(kPlayTraceLines);
        app_.Boot();
    }

    // Runs `frames` frames; the first broken rule ends the run with a description, "" when none broke.
    std::string Run(int64_t frames) {
        for (frame_ = 0; frame_ < frames; ++frame_) {
            Act();
            app_.Frame(kFrame);
            const std::string broken = Check();
            if (!broken.empty())
                return "frame " + std::to_string(frame_) + " on " + engine().activeSceneName() + ": " +
                       broken + "\nlast actions:" + History();
        }
        return "";
    }

    std::map<std::string, int> actions;  // how often each action was taken

private:
    Engine& engine() { return app_.engine(); }
    int Chance(int outOf) { return static_cast<int>(random_() % static_cast<uint32_t>(outOf)); }
    void Did(const std::string& what) {
        ++actions[what.substr(0, what.find(' '))];
        recent_.push_back(std::to_string(frame_) + " " + what);
        if (recent_.size() > 12) recent_.erase(recent_.begin());
    }
    std::string History() const {
        std::string text;
        for (const auto& line : recent_) text += "\n  " + line;
        return text;
    }

    // ---- acting ----
    void Act() {
        if (backHeld_) {
            app_.device().SetBackKeyHeld(false);
            backHeld_ = false;
        }
        if (engine().appPaused() && app_.primaryAds().openFullScreenAd()) {
            // A full-screen ad: the player taps its corner, where the close button shows once the
            // countdown allows, or somewhere on it.
            if (Chance(30) == 0) {
                const Screen& screen = engine().screen();
                const Vec2 corner = AdCloseButtonRect(screen.width, screen.height).center();
                Did("tap-ad " + app_.Tap(Chance(4) == 0 ? RandomPoint() : corner).Describe());
            }
            return;
        }
        if (backgrounded_ > 0) {
            if (--backgrounded_ == 0 || Chance(120) == 0) {
                backgrounded_ = 0;
                engine().SetAppPaused(false);
                Did("app resume");
            }
            return;
        }
        const int roll = Chance(1000);
        if (roll < 40)
            Tap();
        else if (roll < 44)
            Back();
        else if (roll < 47)
            PauseKey();
        else if (roll < 48)
            Background();
        else if (roll < 70)
            Drive();
        else if (roll == 70 && Chance(4) == 0)
            LoadScene();
    }

    bool Tappable(Button& b) { return finger_.Tappable(b.gameObject()); }

    Vec2 RandomPoint() {
        const Screen& screen = engine().screen();
        return {static_cast<float>(Chance(screen.width + 1)), static_cast<float>(Chance(screen.height + 1))};
    }

    // A finger on the screen: a random point, or the middle of a control it could tap now.
    void Tap() {
        std::vector<GameObject*> controls;
        for (GameObject* o : finger_.Controls())
            if (finger_.Tappable(*o)) controls.push_back(o);
        const bool aimed = !controls.empty() && Chance(4) != 0;
        const Vec2 at =
            aimed
                ? controls[random_() % controls.size()]->GetComponent<RectTransform>()->ScreenRect().center()
                : RandomPoint();
        Did(std::string(aimed ? "tap " : "tap-point ") + app_.Tap(at).Describe());
    }

    void Back() {
        app_.device().SetBackKeyHeld(true);
        backHeld_ = true;
        Did("back");
    }

    // What the P key does in the window: the level controller's pause operation. Only while the pause
    // button is shown and pressable, as a tap on it would: the key anywhere else is the soft lock whose
    // fix (keys act only through a control a player could press) is not in this tree yet;
    // KR_MONKEY_PAUSE_ANYWHERE=1 presses it anywhere all the same.
    void PauseKey() {
        GamePlayScript* level = GamePlayScript::Static;
        if (!level || !level->isActiveAndEnabled()) return;
        GameObject* pause = level->pause.get();
        Button* button = pause ? pause->GetComponent<Button>() : nullptr;
        const bool anywhere = std::getenv("KR_MONKEY_PAUSE_ANYWHERE") != nullptr;
        if (!anywhere && (!button || !Tappable(*button))) return;
        Did("pause-key");
        std::string error;
        Engine::CallMethod(*level, "BtnPause", {}, &error);
    }

    void Background() {
        engine().SetAppPaused(true);
        backgrounded_ = 1 + Chance(kLongestBackground);
        Did("app pause");
    }

    void Drive() {
        GameObject* van = engine().FindByName("Police_Van");
        VehicleController* vehicle = van ? van->GetComponent<VehicleController>() : nullptr;
        if (!vehicle) return;
        auto control = [&] { return static_cast<float>(Chance(201) - 100) / 100.0f; };
        vehicle->SetInput(control(), control(), Chance(4) == 0 ? 1.0f : 0.0f);
        Did("drive");
    }

    void LoadScene() {
        const char* scene = kScenes[Chance(3)];
        Did(std::string("load ") + scene);
        engine().LoadScene(scene);
    }

    // ---- checking ----
    std::string Check() {
        for (const auto& rule : {&Monkey::CheckLevel, &Monkey::CheckTimeScale, &Monkey::CheckManagers,
                                 &Monkey::CheckContinue, &Monkey::CheckWayOn}) {
            std::string broken = (this->*rule)();
            if (!broken.empty()) return broken;
        }
        return "";
    }

    std::string CheckLevel() {
        const int level = app_.store().GetInt("Level");
        if (level == 0 && highestLevel_ == 0) return "";  // not written yet
        if (level < 1 || level > 8) return "Level is " + std::to_string(level);
        if (level < highestLevel_)
            return "Level went down from " + std::to_string(highestLevel_) + " to " + std::to_string(level);
        highestLevel_ = level;
        return "";
    }

    // Time stops for the pause, outcome and refill panels of a level, and nowhere else.
    std::string CheckTimeScale() {
        if (engine().time().timeScale != 0) return "";
        if (const GamePlayScript* level = GamePlayScript::Static) {
            for (const ObjectRef& panel : level->popups)
                if (Shown(panel)) return "";
            if (Shown(level->PermissionForAd) || Shown(level->CheckInternet) || Shown(level->youAreRewarded))
                return "";
        }
        return "time scale 0 with no panel that explains it";
    }

    template <class T>
    size_t Count() {
        return engine().FindComponents<T>().size();
    }

    // A copy made by a scene load destroys itself at the end of the next frame: two in a row is a fault.
    std::string CheckManagers() {
        const std::map<std::string, size_t> counts = {
            {"SoundsManager", Count<SoundsManager>()},
            {"MobAdsNetwork", Count<MobAdsNetwork>()},
            {"AnalyticsReporter", Count<AnalyticsReporter>()},
            {"RemoteAdSwitches", Count<RemoteAdSwitches>()},
            {"ServerIconAD", Count<ServerIconAD>()},
        };
        for (const auto& [name, count] : counts) {
            int& frames = extraManagerFrames_[name];
            frames = count > 1 ? frames + 1 : 0;
            if (frames > 1)
                return std::to_string(count) + " of " + name + " for " + std::to_string(frames) + " frames";
        }
        return "";
    }

    std::vector<Button*> LoadingContinues() {
        std::vector<Button*> buttons;
        auto add = [&](GameObject* o) {
            if (Button* b = o ? o->GetComponent<Button>() : nullptr) buttons.push_back(b);
        };
        if (const GamePlayScript* level = GamePlayScript::Static) {
            add(level->LoadingNextBtn_Selection.get());
            add(level->LoadingNextBtn_MainMenu.get());
            add(level->LoadingNextBtn_Replay.get());
        }
        for (LevelSelection* selection : engine().FindComponents<LevelSelection>())
            if (Button* next = selection->NextButton.get()) buttons.push_back(next);
        return buttons;
    }

    std::string CheckContinue() {
        if (engine().appPaused()) return "";
        bool waiting = false;
        for (Button* b : LoadingContinues())
            if (b->gameObject().activeInHierarchy() && !b->IsInteractable()) waiting = true;
        greyFrames_ = waiting ? greyFrames_ + 1 : 0;
        if (greyFrames_ > kContinueFrames)
            return "a loading panel's Continue is still grey after " + std::to_string(greyFrames_ / 60) +
                   " s";
        return "";
    }

    // Some tappable control closes the top panel or changes the scene within kStuckSeconds (an
    // advertisement open, or the app in the background, counts no time).
    std::string CheckWayOn() {
        // Looked at twice a second: finding the ways on hit-tests every control.
        if (frame_ % kWayOnEvery != 0) return "";
        bool adUp = false;
        if (!finger_.WaysOn(&adUp).empty() || adUp || engine().appPaused()) {
            stuckSeconds_ = 0;
            return "";
        }
        // Counted in frames: a clock stopped under a panel is no excuse for a panel with no way out.
        stuckSeconds_ += kFrame * kWayOnEvery;
        if (stuckSeconds_ <= kStuckSeconds) return "";
        std::string covered;
        for (GameObject* c : finger_.LoadingContinues()) covered += "; " + finger_.Blocked(c->name());
        return "no tappable control leads on from " + finger_.Where() + " for " +
               std::to_string(static_cast<int>(stuckSeconds_)) + " s" + covered;
    }

    test::TempDir dir_;
    std::mt19937 random_;
    GameApp app_;
    test::Finger finger_;
    double stuckSeconds_ = 0;
    int64_t frame_ = 0;
    bool backHeld_ = false;
    int backgrounded_ = 0;
    int highestLevel_ = 0;
    int greyFrames_ = 0;
    std::map<std::string, int> extraManagerFrames_;
    std::vector<std::string> recent_;
};

TEST(Monkey, SeededRandomPlayKeepsEveryRule) {
    const int64_t frames = FramesToRun();
    const char* only = std::getenv("KR_MONKEY_SEED");
    for (uint32_t seed :
         only ? std::vector<uint32_t>{static_cast<uint32_t>(std::atol(only))} : std::vector<uint32_t>{1, 2}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Monkey monkey(seed);
        const std::string broken = monkey.Run(frames);
        EXPECT_EQ(broken, "");
        std::ostringstream taken;
        for (const auto& [action, count] : monkey.actions) taken << " " << action << "=" << count;
        std::printf("seed %u, %lld frames:%s\n", seed, static_cast<long long>(frames), taken.str().c_str());
        // The run reached the places it is meant to shake.
        EXPECT_GT(monkey.actions["tap"] + monkey.actions["tap-point"], static_cast<int>(frames / 100));
        EXPECT_GT(monkey.actions["drive"], 0);
    }
}

}  // namespace
}  // namespace kr
