// Offscreen renders of every scene, checked for content as a player would look at them.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/game_app.h"
#include "camera/ChaseCamera.h"
#include "engine/device/sdl_video.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/gl_screenshot.h"
#include "platform/render.h"
#include "platform/ui.h"
#include "support/offscreen_video.h"
#include "support/skip_without_gl.h"
#include "support/step_frames.h"
#include "support/temp_dir.h"

namespace kr {
namespace {

// Draws scenes into an offscreen framebuffer of this fixed size and judges the pixels by averages
// or by comparing two pictures. The fixture starts a GameApp and a renderer for each test; Play
// boots a scene and steps its clock, and Draw renders and reads the result back. Draw does not
// advance the game, so two draws in a row differ only by what the test changed between them. Rows
// count from the top in a Picture but from the bottom in the engine's screen coordinates, and code
// that uses both has to flip y.
constexpr int kWidth = 640, kHeight = 360;

struct Picture {
    std::vector<uint8_t> rgba;  // rows from the top
    // Four bytes a pixel, row after row: x 2, y 1 is at (640 + 2) * 4 = 2568. There is no range
    // check, so x must stay below kWidth and y below kHeight.
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * kWidth + x) * 4]; }
};

// Measure first uses these fields as running sums and then divides them, so they are means only
// once it returns; blueShare ends between 0 and 1.
struct Stats {
    double r = 0, g = 0, b = 0, luminance = 0, variance = 0;
    double blueShare = 0;  // pixels clearly more blue than red
};

// Over the rectangle [x0, x1) x [y0, y1) of the picture (y from the top).
Stats Measure(const Picture& p, int x0, int y0, int x1, int y1) {
    Stats s;
    double sumSq = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* c = p.At(x, y);
            const double l = 0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2];
            s.r += c[0], s.g += c[1], s.b += c[2], s.luminance += l, sumSq += l * l, ++n;
            // The margin of 20 keeps greys and faint tints out: with red at 100, blue has to be at
            // least 121.
            if (c[2] > c[0] + 20) s.blueShare += 1;
        }
    // The rectangle must hold at least one pixel, or these divisions are 0 / 0 and give NaN.
    s.r /= n, s.g /= n, s.b /= n, s.luminance /= n, s.blueShare /= n;
    // Mean of the squares less the square of the mean, so the luminance must already be divided.
    // Half the pixels at 0 and half at 100 give 5000 - 2500 = 2500.
    s.variance = sumSq / n - s.luminance * s.luminance;
    return s;
}

class SceneRender : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string skip = test::OpenOffscreenVideo(video_, kWidth, kHeight); !skip.empty())
            KR_SKIP_WITHOUT_GL(skip);
        app_ = std::make_unique<GameApp>(dir_.path());
        renderer_ = std::make_unique<GlRenderer>(app_->log());
        renderer_->Init("");
        ASSERT_TRUE(renderer_->font().loaded()) << "the DejaVu font (fonts-dejavu-core) is needed for text";
        // The engine's screen has to match the framebuffer, because the tests use its screen
        // coordinates as picture pixels without scaling.
        engine().screen().width = kWidth;
        engine().screen().height = kHeight;
    }
    void TearDown() override {
        // The renderer was given the app's log, so it goes first. If SetUp stopped before creating
        // them, both pointers are null and the resets do nothing.
        renderer_.reset();
        app_.reset();
    }
    Engine& engine() { return app_->engine(); }

    // Loads the scene and runs it on the headless clock.
    void Play(const std::string& scene, double seconds) {
        for (int i = 0; i < engine().sceneCount(); ++i)
            if (engine().sceneName(i) == scene) engine().Boot(i);
        // An unknown name boots nothing and is caught here. A failed ASSERT in a helper returns
        // only from the helper, so the calling test still goes on.
        ASSERT_EQ(engine().activeSceneName(), scene);
        test::StepSeconds(*app_, seconds);
    }
    // With KR_RENDER_DUMP set to a folder, each picture is also written there as NAME.png to look at.
    Picture Draw(const std::string& name = "") {
        renderer_->Render(engine());
        Picture p{ReadFramebuffer(kWidth, kHeight)};
        const char* dump = std::getenv("KR_RENDER_DUMP");
        std::string error;
        if (dump && !name.empty())
            WritePng(std::string(dump) + "/" + name + ".png", kWidth, kHeight, p.rgba, &error);
        return p;
    }

    // Members are destroyed in reverse order, so the video outlives the renderer and the folder
    // outlives the app that was given its path.
    test::TempDir dir_;
    SdlVideo video_;
    std::unique_ptr<GameApp> app_;
    std::unique_ptr<GlRenderer> renderer_;
};

TEST_F(SceneRender, EverySceneShowsAComposedPictureNotABlankOne) {
    for (const char* scene : {"Startup", "0_MainMenu", "1_LevelSelection", "2_GamePlay"}) {
        SCOPED_TRACE(scene);
        Play(scene, 1);
        const Stats whole = Measure(Draw(scene), 0, 0, kWidth, kHeight);
        // A blank or single-colour frame has next to no spread of brightness.
        EXPECT_GT(whole.variance, 150) << "mean luminance " << whole.luminance;
        // These limits catch a picture that has some contrast but is almost black or almost white
        // overall.
        EXPECT_GT(whole.luminance, 20);
        EXPECT_LT(whole.luminance, 235);
    }
}

TEST_F(SceneRender, GameplayHasBlueSkyAboveAndDarkerGroundBelow) {
    Play("2_GamePlay", 2);
    const Picture p = Draw("gameplay");
    // The top quarter is rows 0 to 89, the bottom one rows 270 to 359.
    const Stats top = Measure(p, 0, 0, kWidth, kHeight / 4);
    const Stats bottom = Measure(p, 0, kHeight * 3 / 4, kWidth, kHeight);
    EXPECT_GT(top.blueShare, 0.1) << "no sky in the top quarter";
    EXPECT_LT(bottom.luminance, top.luminance);
    EXPECT_GT(engine().FindComponents<MeshRenderer>().size(), 50u);
    EXPECT_GT(renderer_->meshesDrawn(), 20u) << "the city is not in view";
}

// Draws the frame with and without one text widget's words: the words must change the pixels inside its
// rectangle, and nothing outside it.
void ExpectTextDrawn(const Picture& with, const Text& text, const Picture& without) {
    const Rect r = text.gameObject().GetComponent<RectTransform>()->ScreenRect();
    ASSERT_GT(r.width, 0);
    const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(kWidth, static_cast<int>(r.x + r.width));
    // Flips the box into picture rows: one 40 high with its lower edge at 300 covers rows 360 -
    // 340 = 20 up to, but not including, 60.
    const int y0 = std::max(0, kHeight - static_cast<int>(r.y + r.height)),
              y1 = std::min(kHeight, kHeight - static_cast<int>(r.y));
    int inside = 0, outside = 0, changedInside = 0, changedOutside = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint8_t *a = with.At(x, y), *b = without.At(x, y);
            // The differences of red, green and blue are added up and must pass 60, so slight
            // shading changes do not count; alpha is left out.
            const bool changed = std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 60;
            // The text's drop shadow may fall a pixel or two past the box.
            const bool in = x >= x0 - 3 && x < x1 + 3 && y >= y0 - 3 && y < y1 + 3;
            (in ? inside : outside) += 1;
            (in ? changedInside : changedOutside) += changed;
        }
    // More than a fiftieth of the widened box must change: a 100x20 box grows to 106x26 = 2756
    // pixels, so at least 56 have to differ.
    EXPECT_GT(changedInside, inside / 50) << "\"" << text.text << "\" left no mark in its box";
    EXPECT_EQ(changedOutside, 0) << "\"" << text.text << "\" drew outside its box";
}

TEST_F(SceneRender, TextWidgetsDrawTheirWordsInTheirBoxes) {
    const struct {
        const char* scene;
        const char* object;
    } cases[] = {{"2_GamePlay", "TimerText"}, {"1_LevelSelection", "Title"}, {"Startup", "ConsentText"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " " + c.object);
        Play(c.scene, 0.5);
        GameObject* o = engine().FindByName(c.object);
        ASSERT_NE(o, nullptr);
        Text* text = o->GetComponent<Text>();
        ASSERT_NE(text, nullptr);
        // With no words to begin with, the two pictures below would be the same and the comparison
        // would say nothing.
        ASSERT_FALSE(text->text.empty());
        const Picture with = Draw();
        const std::string words = text->text;
        text->text = "";
        const Picture without = Draw();
        // The words go back before the check, since its failure messages quote them, and no frame
        // is stepped in between, so the game never runs with the emptied widget.
        text->text = words;
        ExpectTextDrawn(with, *text, without);
    }
}

TEST_F(SceneRender, TheChaseCameraKeepsTheVanInTheLowerMiddleOfThePicture) {
    Play("2_GamePlay", 0.1);
    GameObject* eye = engine().FindByName("Main Camera");
    GameObject* van = engine().FindByName("Police_Van");
    ASSERT_TRUE(eye && van);
    ASSERT_NE(eye->GetComponent<ChaseCamera>(), nullptr) << "the scene's camera does not follow the van";
    test::StepSeconds(*app_, 2);
    // Aims one unit above the van's origin. In the result, z is the depth in front of the camera
    // and y counts up from the bottom, so a y below 180 is the lower half.
    const Vec3 at = Camera::Main(engine())->WorldToScreenPoint(van->transform().position() + Vec3{0, 1, 0});
    EXPECT_GT(at.z, 4) << "the van is behind the camera or under it";
    // Within 64 pixels of the middle, that is from 256 to 384.
    EXPECT_NEAR(at.x, kWidth / 2.0f, kWidth * 0.1f);
    EXPECT_LT(at.y, kHeight * 0.5f) << "the van should sit below the middle, the road ahead above it";
    const Stats sky = Measure(Draw("chase"), 0, 0, kWidth, kHeight / 5);
    EXPECT_GT(sky.blueShare, 0.1);
}

TEST_F(SceneRender, ASwitchedOffCanvasAndAHiddenObjectAreNotDrawn) {
    Play("1_LevelSelection", 0.5);
    const Picture shown = Draw();
    std::vector<Canvas*> canvases;
    // Only canvases that are showing are collected, so switching them back on below cannot reveal
    // one that the scene itself keeps off.
    for (Canvas* c : Canvas::All(engine()))
        if (c->isActiveAndEnabled()) canvases.push_back(c);
    ASSERT_FALSE(canvases.empty());
    for (Canvas* c : canvases) c->SetEnabled(false);
    const Picture off = Draw();
    // The canvases are enabled again before their objects are hidden, so the third picture depends
    // on the inactive objects alone.
    for (Canvas* c : canvases) c->SetEnabled(true);
    for (Canvas* c : canvases) c->gameObject().SetActive(false);
    const Picture hidden = Draw();
    int differ = 0, same = 0;
    for (size_t i = 0; i < shown.rgba.size(); ++i) {
        // Counts bytes, not pixels: of 640 * 360 * 4 = 921600, more than 46080 must differ between
        // shown and off, while off and hidden must agree in all of them.
        differ += shown.rgba[i] != off.rgba[i];
        same += off.rgba[i] == hidden.rgba[i];
    }
    EXPECT_GT(differ, static_cast<int>(shown.rgba.size() / 20))
        << "switching the canvases off changed little";
    EXPECT_EQ(same, static_cast<int>(shown.rgba.size()))
        << "a hidden canvas drew differently from a switched-off one";
}

}  // namespace
}  // namespace kr
