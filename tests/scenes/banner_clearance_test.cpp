// No title, button, tile, timer, heart or text of any screen lies under a banner that screen shows. The
// game is played through its real screens with the real ad manager (consent given, every banner
// filling); at every stop each screen is laid out at each size, and every widget's rectangle is
// intersected with the rectangles of the banners the ad network has on screen there.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/game_app.h"
#include "crosspromo/ServerIconAD.h"
#include "crosspromo/test_images.h"
#include "gameplay/GamePlayScript.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "scenario/local_server.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

struct Size {
    int width, height;
};
constexpr Size kSizes[] = {{800, 600}, {1280, 720}, {1920, 1080}, {2400, 1080}};

bool Overlap(Rect a, Rect b) {
    // Touching edges (rounding) do not count.
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > 0.5f && h > 0.5f;
}

bool Faded(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (const CanvasGroup* g = p->GetComponent<CanvasGroup>(); g && g->enabled() && g->alpha <= 0.01f)
            return true;
    return false;
}

bool CanvasOn(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (const Canvas* c = p->GetComponent<Canvas>(); c && !c->enabled()) return false;
    return true;
}

bool CoversScreen(Rect r, Size s) { return r.width >= s.width * 0.9f && r.height >= s.height * 0.9f; }

// Every widget in the order the UI draws it: canvases by sorting order, each one's objects parent first.
void Walk(const GameObject& o, bool isRoot, std::vector<const GameObject*>& out) {
    if (!o.activeInHierarchy() || (!isRoot && o.GetComponent<Canvas>())) return;
    out.push_back(&o);
    for (const GameObject* child : o.children()) Walk(*child, false, out);
}
std::vector<const GameObject*> DrawOrder(const Engine& engine) {
    std::vector<const GameObject*> out;
    for (const Canvas* c : Canvas::All(engine))
        if (CanvasOn(c->gameObject())) Walk(c->gameObject(), true, out);
    return out;
}

// A modal's dim or an opaque backdrop over the whole screen: what was drawn before it is behind it.
bool IsCover(const GameObject& o, Size s) {
    const Image* image = o.GetComponent<Image>();
    const RectTransform* rt = o.GetComponent<RectTransform>();
    if (!image || !image->enabled() || !rt || !CoversScreen(rt->ScreenRect(), s)) return false;
    return image->sprite == "dim" || image->color.a >= 0.9f;
}

// What a player sees of a widget: words, a button, a switch, a slider or a picture. Backdrops that
// cover the whole screen (dims, splash walls) are meant to lie under everything.
bool Visible(const GameObject& o, Rect r, Size s) {
    if (!o.activeInHierarchy() || !CanvasOn(o) || Faded(o) || r.width <= 0 || r.height <= 0) return false;
    if (CoversScreen(r, s)) return false;
    if (const Text* t = o.GetComponent<Text>(); t && t->enabled() && !t->text.empty()) return true;
    if (o.GetComponent<Button>() || o.GetComponent<Toggle>() || o.GetComponent<Slider>()) return true;
    const Image* image = o.GetComponent<Image>();
    return image && image->enabled() && image->color.a > 0.05f && image->sprite != "dim";
}

class BannerClearance : public ::testing::Test {
protected:
    void SetUp() override {
        app_.primaryAds().consentStandIn().SetStoredStatus(ConsentStatus::Obtained);
        app_.store().SetInt("Tutorial", 1);
        // A feed with one game, so the more-games panel opens.
        std::string error;
        ASSERT_TRUE(server_.Start(&error)) << error;
        server_.Serve("/icon.png", test::EncodePng(16, 16));
        server_.Serve("/feed.json",
                      "[{\"id\":1,\"bundle_id\":\"com.example.other\",\"active\":true,"
                      "\"image_link\":\"" +
                          server_.address() + "/icon.png\"}]");
        ASSERT_TRUE(app_.SetSetting("fetchURL", server_.address() + "/feed.json", &error)) << error;
    }
    // The feed arrives on the web's own threads, in real time.
    void WaitForTheFeed() {
        for (int i = 0; i < 300; ++i) {
            const ServerIconAD* fetcher = ServerIconAD::serverAdInstance;
            if (fetcher && fetcher->adsFetched) return;
            test::StepFrame(app_);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        FAIL() << "the feed never came";
    }
    Engine& engine() { return app_.engine(); }
    void Wait(double seconds) { test::StepSeconds(app_, seconds); }
    void Press(const std::string& name) {
        GameObject* o = engine().FindByName(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->GetComponent<Button>()->Press()) << name;
        Wait(0.1);
    }

    // Lays the screen out at every size and reports every widget under a banner, and a stop that shows
    // no banner at all (the check would then prove nothing).
    void Check(const std::string& stop) {
        int bannersSeen = 0;
        for (Size s : kSizes) {
            engine().screen().width = s.width;
            engine().screen().height = s.height;
            std::vector<Rect> banners;
            for (const BannerOnScreen& b : app_.primaryAds().visibleBanners())
                banners.push_back(
                    {float(b.x), float(s.height - b.y - b.height), float(b.width), float(b.height)});
            bannersSeen += static_cast<int>(banners.size());
            // Only what is drawn after the last cover counts: a modal dims and blocks everything under it.
            const std::vector<const GameObject*> order = DrawOrder(engine());
            size_t from = 0;
            for (size_t i = 0; i < order.size(); ++i)
                if (IsCover(*order[i], s)) from = i;
            for (size_t i = from; i < order.size(); ++i) {
                const RectTransform* rt = order[i]->GetComponent<RectTransform>();
                const Rect r = rt ? rt->ScreenRect() : Rect{};
                if (!rt || !Visible(*order[i], r, s)) continue;
                for (const Rect& b : banners)
                    EXPECT_FALSE(Overlap(r, b)) << stop << " at " << s.width << "x" << s.height << ": "
                                                << order[i]->name() << " lies under a banner";
            }
        }
        EXPECT_GT(bannersSeen, 0) << stop << ": no banner on screen";
        engine().screen().width = 1280;
        engine().screen().height = 720;
    }

    LocalServer server_;
    test::TempDir dir_;
    GameApp app_{dir_.path()};
};

TEST_F(BannerClearance, NoWidgetOfAnyScreenLiesUnderItsBanners) {
    app_.Boot();
    Wait(1.4);
    Check("start-up consent question");
    Press("BtnShowPrivacy");
    Wait(0.5);
    Check("start-up privacy details");
    Press("BtnPrivacyOk");
    Press("BtnConsentAccept");
    Wait(1.6);
    ASSERT_EQ(engine().activeSceneName(), "0_MainMenu");
    Wait(1);
    Check("main menu privacy policy");
    Press("BtnAccept");
    Check("main menu");
    Press("BtnSettings");
    Wait(1);
    Check("main menu settings");
    Press("BtnSettingsOk");
    WaitForTheFeed();
    Press("MoreGamesButton");
    Wait(1.5);
    ASSERT_TRUE(engine().FindByName("AdsPanel"));
    Check("main menu more games");
    Press("CancelMoreGames");
    Press("BtnPlay");
    Wait(1.5);
    ASSERT_EQ(engine().activeSceneName(), "1_LevelSelection");
    Check("level selection");
    Press("BtnStart");
    Wait(1.5);
    Check("level selection loading");
    // An interstitial comes first and stops the panel's clock while it is open.
    for (int i = 0; i < 20 && !engine().FindByName("NextButton")->GetComponent<Button>()->IsInteractable();
         ++i)
        Wait(0.5);
    Press("NextButton");
    Wait(0.5);
    ASSERT_EQ(engine().activeSceneName(), "2_GamePlay");
    Wait(1.5);
    Check("gameplay intro");
    Press("Level1_OK");
    Wait(1);
    Check("gameplay driving");
    Press("PauseBtn");
    Wait(1);
    Check("gameplay pause");
    Press("ResumeBtn");
    Press("WatchVideoBtn");
    Wait(0.5);
    Check("gameplay refill question");
    Press("NoBtn");
    // Every outcome panel shows with the medium rectangle the outcomes show.
    GamePlayScript* level = GamePlayScript::Static;
    ASSERT_NE(level, nullptr);
    level->LevelWin();
    Wait(2);
    for (size_t i = 0; i < level->popups.size(); ++i) {
        for (const ObjectRef& p : level->popups)
            if (p) p->SetActive(false);
        level->popups[i]->SetActive(true);
        Wait(1);
        Check("gameplay " + level->popups[i]->name());
    }
    for (const ObjectRef& p : level->popups) p->SetActive(false);
    for (GameObject* panel :
         {level->CheckInternet.get(), level->youAreRewarded.get(), level->loading.get()}) {
        panel->SetActive(true);
        Wait(1);
        Check("gameplay " + panel->name());
        panel->SetActive(false);
    }
}

}  // namespace
}  // namespace kr
