#pragma once
// A player's finger on the whole game: it taps what is drawn, through the same hit-test as the window
// (the ads' overlay first, then every canvas topmost first), answers the consent form and closes full-screen
// ads by tapping them, and says which controls lead on from where the game stands.
#include <functional>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "engine/ui/ad_overlay.h"
#include "gameplay/GamePlayScript.h"
#include "menus/LevelSelection.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/step_frames.h"

namespace kr::test {

class Finger {
public:
    explicit Finger(GameApp& app) : app_(app) {}

    Engine& engine() { return app_.engine(); }

    // An active object by a path of names, "Panel/Widget": the first name an active object, each next one
    // searched among the descendants of the one before.
    GameObject* Find(const std::string& path) {
        GameObject* at = nullptr;
        size_t begin = 0;
        while (begin <= path.size()) {
            const size_t slash = path.find('/', begin);
            const std::string name =
                path.substr(begin, slash == std::string::npos ? std::string::npos : slash - begin);
            at = at ? Descendant(*at, name) : engine().FindByName(name);
            if (!at || slash == std::string::npos) return at;
            begin = slash + 1;
        }
        return at;
    }

    bool Tappable(const GameObject& widget) { return kr::Tappable(engine(), app_.adsOnScreen(), widget); }
    bool Tappable(const std::string& path) {
        GameObject* o = Find(path);
        return o && Tappable(*o);
    }

    // One frame; an open advertisement is closed and the consent form accepted by taps as soon as they
    // let a finger do so, unless `leaveAds` is set.
    void Frame(bool leaveAds = false) {
        if (!leaveAds) AnswerAds();
        app_.Frame(kFrame);
    }

    // Runs frames until `ready` holds, at most `seconds` of frames; whether it held.
    bool WaitFor(const std::function<bool()>& ready, double seconds) {
        return StepUntil([this](double) { Frame(); }, ready, seconds);
    }

    void Wait(double seconds) {
        StepSeconds([this](double) { Frame(); }, seconds);
    }

    // Waits up to `seconds` for the widget to be tappable and taps its middle. "" when it did; otherwise
    // what stood in the way.
    std::string Tap(const std::string& path, double seconds) {
        if (!WaitFor([&] { return Tappable(path); }, seconds)) return Blocked(path);
        const Rect rect = Find(path)->GetComponent<RectTransform>()->ScreenRect();
        app_.Tap(rect.center());
        Frame();
        return "";
    }

    // Why `path` is not tappable: missing, or what a tap at its middle hits instead.
    std::string Blocked(const std::string& path) {
        GameObject* o = Find(path);
        if (!o) return path + " is not shown (on " + engine().activeSceneName() + ")";
        const RectTransform* rect = o->GetComponent<RectTransform>();
        const TapHit hit = rect ? HitAt(engine(), app_.adsOnScreen(), rect->ScreenRect().center()) : TapHit{};
        return path + " is not tappable on " + engine().activeSceneName() + ": a tap at its middle hits " +
               hit.Describe();
    }

    // The controls a tap on which leads on from here, and are tappable now. While an advertisement or the
    // consent form is up they are its own (an empty list with `adUp` set). A loading panel that is shown
    // means the scene is leaving: only its Continue leads on. Otherwise the top panel (the topmost canvas
    // whose root holds touches: a modal's shade, a full-screen panel) is what must go, and every tappable
    // button, toggle or slider in it leads on; with no panel up, every tappable control of the scene does.
    std::vector<GameObject*> WaysOn(bool* adUp = nullptr) {
        const AdOverlayView ads = app_.adsOnScreen();
        if (adUp) *adUp = ads.card.has_value() || ads.consent.has_value();
        std::vector<GameObject*> ways;
        if (ads.card || ads.consent) return ways;
        const std::vector<GameObject*> continues = LoadingContinues();
        if (!continues.empty()) {
            for (GameObject* c : continues)
                if (Tappable(*c)) ways.push_back(c);
            return ways;
        }
        const GameObject* top = TopPanel();
        for (GameObject* o : Controls())
            if ((!top || Under(*o, *top)) && Tappable(*o)) ways.push_back(o);
        return ways;
    }

    // The shown Continue (or Next) buttons of the shown loading panels.
    std::vector<GameObject*> LoadingContinues() {
        std::vector<GameObject*> found;
        auto add = [&](GameObject* o) {
            if (o && o->activeInHierarchy()) found.push_back(o);
        };
        if (const GamePlayScript* level = GamePlayScript::Static; level && level->isActiveAndEnabled()) {
            add(level->LoadingNextBtn_Selection.get());
            add(level->LoadingNextBtn_MainMenu.get());
            add(level->LoadingNextBtn_Replay.get());
        }
        for (LevelSelection* selection : engine().FindComponents<LevelSelection>())
            if (Button* next = selection->NextButton.get()) add(&next->gameObject());
        return found;
    }

    // Every button, toggle and slider object of the scene.
    std::vector<GameObject*> Controls() {
        std::vector<GameObject*> out;
        for (Button* b : engine().FindComponents<Button>()) out.push_back(&b->gameObject());
        for (Toggle* t : engine().FindComponents<Toggle>()) out.push_back(&t->gameObject());
        for (Slider* s : engine().FindComponents<Slider>()) out.push_back(&s->gameObject());
        return out;
    }

    // The topmost drawn canvas whose root holds touches over the whole screen, or null.
    GameObject* TopPanel() {
        std::vector<Canvas*> canvases = Canvas::All(engine());
        for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
            GameObject& root = (*it)->gameObject();
            const Image* image = root.GetComponent<Image>();
            if (image && image->enabled() && image->raycastTarget && DrawnOnScreen(root)) return &root;
        }
        return nullptr;
    }

    // Describes what is up: the scene, the top panel, the ad.
    std::string Where() {
        const AdOverlayView ads = app_.adsOnScreen();
        const GameObject* top = TopPanel();
        std::string text =
            engine().activeSceneName() + (top ? " under " + top->name() : std::string(" with no panel"));
        if (ads.card) text += " with an ad open";
        if (ads.consent) text += " with the consent form up";
        return text;
    }

private:
    static GameObject* Descendant(GameObject& from, const std::string& name) {
        for (GameObject* child : from.children()) {
            if (!child->activeInHierarchy()) continue;
            if (child->name() == name) return child;
            if (GameObject* deeper = Descendant(*child, name)) return deeper;
        }
        return nullptr;
    }

    static bool Under(const GameObject& o, const GameObject& root) {
        for (const GameObject* p = &o; p; p = p->parent())
            if (p == &root) return true;
        return false;
    }

    // Taps as a player would: ACCEPT on the consent form; an advertisement's close button once it shows.
    void AnswerAds() {
        const AdOverlayView ads = app_.adsOnScreen();
        const Screen& screen = engine().screen();
        if (ads.consent)
            app_.Tap(ads.consent->accept.rect.center());
        else if (ads.card && ads.card->closable())
            app_.Tap(AdCloseButtonRect(screen.width, screen.height).center());
    }

    GameApp& app_;
};

}  // namespace kr::test
