/*
 * Builds a panel with a chosen edge and smoothing, shows it, steps frames and compares its
 * anchored position with figures worked out from the screen's size. Showing the panel already puts
 * it one screen away, so start positions are read before a frame runs, and each later frame closes
 * a share of the gap. Both slide components go through the same helper, which must run before
 * `panel` or the position is used.
 */
#include "menus/UISlideIn.h"
#include "menus/UI_SlideIn.h"
#include "platform/render.h"
#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

// A panel on a canvas, anchored at the centre and placed at (100, 50), hidden until a test shows it.
class SlideInTest : public EngineTest {
protected:
    template <class Slide>
    Slide& MakePanel(SlideType type, float smooth) {
        GameObject& canvas = engine.CreateObject("Canvas");
        canvas.AddComponent<Canvas>();
        panel = &engine.CreateObject("Panel", &canvas);
        // Hidden before the slide is added, so its edge and smoothing are set by the time
        // SetActive(true) places the panel at its start.
        panel->SetActive(false);
        panel->AddComponent<RectTransform>().SetAnchoredPosition({100, 50});
        auto& slide = panel->AddComponent<Slide>();
        slide.slideType = type;
        slide.smooth = smooth;
        return slide;
    }
    Vec2 At() const { return panel->GetComponent<RectTransform>()->anchoredPosition(); }
    GameObject* panel = nullptr;
};

TEST_F(SlideInTest, FromLeftWithHalfSmoothingStartsAScreenAwayAndHalvesTheGapEachFrame) {
    MakePanel<UISlideIn>(SlideType::FromLeft, 0.5f);
    panel->SetActive(true);
    EXPECT_FLOAT_EQ(At().x, 100 - 1280);
    EXPECT_FLOAT_EQ(At().y, 50);
    // From x = -1180 the panel passes -540, -220, -60 and 20: half of what remains each frame.
    for (float gap : {640.f, 320.f, 160.f, 80.f}) {
        Frames(1);
        EXPECT_FLOAT_EQ(At().x, 100 - gap);
        EXPECT_FLOAT_EQ(At().y, 50) << "only the slide's axis moves";
    }
}

TEST_F(SlideInTest, EachEdgeStartsOneScreenAwayOnItsOwnAxis) {
    // Unequal sides tell the axes apart: from the bottom the start is y = 50 - 600 = -550, with x
    // left at 100.
    engine.screen() = {1000, 600};
    struct Case {
        SlideType type;
        Vec2 start;
    } cases[] = {{SlideType::FromBottom, {100, 50 - 600}},
                 {SlideType::FromTop, {100, 50 + 600}},
                 {SlideType::FromLeft, {100 - 1000, 50}},
                 {SlideType::FromRight, {100 + 1000, 50}}};
    for (const Case& c : cases) {
        MakePanel<UI_SlideIn>(c.type, 0.3f);
        panel->SetActive(true);
        EXPECT_EQ(At(), c.start) << static_cast<int>(c.type);
    }
}

TEST_F(SlideInTest, SmoothAtOrBeyondOneArrivesAtOnceAndAtOrBelowZeroNeverMoves) {
    struct Case {
        float smooth;
        // A smooth of 3 is held to a full step; unclamped it would overshoot from -670 to 1490.
        // Zero and below stay at -670.
        float afterOneFrame;
    } cases[] = {{1, 50}, {3, 50}, {0, 50 - 720}, {-2, 50 - 720}};
    for (const Case& c : cases) {
        MakePanel<UISlideIn>(SlideType::FromBottom, c.smooth);
        panel->SetActive(true);
        Frames(1);
        EXPECT_FLOAT_EQ(At().y, c.afterOneFrame) << "smooth " << c.smooth;
        Frames(30);
        EXPECT_FLOAT_EQ(At().y, c.afterOneFrame) << "smooth " << c.smooth;
    }
}

TEST_F(SlideInTest, ShowingAgainSlidesInAgainFromTheSameEdge) {
    MakePanel<UISlideIn>(SlideType::FromRight, 1);
    panel->SetActive(true);
    Frames(2);
    EXPECT_FLOAT_EQ(At().x, 100);
    panel->SetActive(false);
    Frames(5);
    EXPECT_FLOAT_EQ(At().x, 100) << "a hidden panel does not move";
    panel->SetActive(true);
    // Read with no frame in between: enabling alone moves the panel back to 1380, measured from
    // its resting 100.
    EXPECT_FLOAT_EQ(At().x, 100 + 1280);
}

TEST_F(SlideInTest, CloseWindowOnFromTopSendsThePanelUpAndItStaysThere) {
    auto& slide = MakePanel<UI_SlideIn>(SlideType::FromTop, 1);
    panel->SetActive(true);
    Frames(1);
    ASSERT_FLOAT_EQ(At().y, 50);
    slide.CloseWindow();
    Frames(1);
    // The raised target is 1.25 screen heights, 900, whatever the panel's own y of 50 was.
    EXPECT_FLOAT_EQ(At().y, 1.25f * 720);
    // Re-opening starts from above and slides towards the raised target, not back on screen.
    slide.OpenWindow();
    EXPECT_FLOAT_EQ(At().y, 1.25f * 720 + 720);
    Frames(1);
    EXPECT_FLOAT_EQ(At().y, 1.25f * 720);
}

TEST_F(SlideInTest, CloseWindowOnAHorizontalPanelShowsNothing) {
    auto& slide = MakePanel<UI_SlideIn>(SlideType::FromLeft, 1);
    panel->SetActive(true);
    Frames(1);
    slide.CloseWindow();
    Frames(3);
    EXPECT_EQ(At(), (Vec2{100, 50}));
}

TEST_F(SlideInTest, APanelWithoutARectangleStaysQuiet) {
    GameObject& o = engine.CreateObject("Bare");
    o.SetActive(false);
    // With no RectTransform to move, enabling and stepping must leave the plain transform alone
    // too.
    o.AddComponent<UI_SlideIn>();
    o.SetActive(true);
    Frames(3);
    EXPECT_EQ(o.transform().localPosition(), (Vec3{0, 0, 0}));
}

}  // namespace
}  // namespace kr::testing
