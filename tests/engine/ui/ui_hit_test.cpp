/*
 * Builds small canvases and worlds in a test engine, then checks where widgets land on the screen,
 * which object a point hits, and what a pointer's down, move and up do to buttons, toggles,
 * sliders and world colliders. Tests place widgets through the fixture's helpers, then either ask
 * ScreenRect and the raycast functions directly or send touches through a PointerInput. Results
 * are read back from the widgets, from a Probe's ping count or from a UiTouchRecorder. The pixel
 * numbers rest on a 1280x720 screen with y going up, so a centred widget has its middle at (640,
 * 360).
 */
#include "platform/render.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

// Counts the pointer-down notices its object gets.
class UiTouchRecorder : public Component, public PointerHandler {
    KR_COMPONENT(UiTouchRecorder)
public:
    int downs = 0;
    void OnPointerDown(const PointerEventData&) override { ++downs; }
};
// KR_COMPONENT declares this member, so it needs a definition even though there is no field to
// describe.
void UiTouchRecorder::Describe(TypeBuilder<UiTouchRecorder>&) {}

// A canvas with widgets placed by anchor, offset and size in reference pixels.
class UiTest : public EngineTest {
protected:
    // Canvases made here share one name, so a test with two of them must keep the returned
    // references to tell them apart.
    GameObject& AddCanvas(int sortingOrder = 0) {
        GameObject& o = engine.CreateObject("Canvas");
        o.AddComponent<Canvas>().sortingOrder = sortingOrder;
        return o;
    }
    // The offset runs from the anchor point in the parent to the widget's centre. With anchor {1,
    // 0}, offset {-72, 72} and size 96x96 the centre is (1208, 72) and the lower left corner
    // (1160, 24). The Image makes the box a raycast target, so even a plain box takes touches from
    // what lies under it.
    GameObject& Box(GameObject& parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
        GameObject& o = engine.CreateObject(name, &parent);
        auto& rect = o.AddComponent<RectTransform>();
        rect.SetAnchor(anchor);
        rect.sizeDelta = size;
        rect.SetAnchoredPosition(offset);
        o.AddComponent<Image>();
        return o;
    }
    // The button is bound by component and method name, so a tap is seen as a ping on the Probe
    // put on the same object. The offset is from the parent's centre.
    Button& AddButton(GameObject& parent, const std::string& name, Vec2 offset, Vec2 size = {200, 100}) {
        GameObject& o = Box(parent, name, {0.5f, 0.5f}, offset, size);
        auto& button = o.AddComponent<Button>();
        button.Bind(o, "Probe", "Ping");
        o.AddComponent<Probe>(name);
        return button;
    }
    // Only for buttons from AddButton: the Probe is dereferenced without a check.
    int Pings(const Button& b) { return b.gameObject().GetComponent<Probe>()->pings; }
    // A miss gives "none", so no widget under test may take that name.
    std::string Hit(Vec2 p) {
        GameObject* o = UiRaycast(engine, p);
        return o ? o->name() : "none";
    }
};

TEST_F(UiTest, RectanglesFollowAnchorsPivotsScaleAndTheScreenHeight) {
    GameObject& canvas = AddCanvas();
    GameObject& corner = Box(canvas, "Corner", {1, 0}, {-72, 72}, {96, 96});
    GameObject& panel = Box(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {600, 400});
    GameObject& bar = Box(panel, "Bar", {0.5f, 1}, {0, -40}, {560, 64});
    // Fill gets no size of its own: stretched, it must come out as exactly the panel's rectangle.
    GameObject& fill = engine.CreateObject("Fill", &panel);
    fill.AddComponent<RectTransform>().Stretch();
    struct Case {
        GameObject* object;
        Rect at1280;
        Rect at2560;  // the same layout on a 2560x1440 screen: everything twice the size
    } cases[] = {
        {&corner, {1160, 24, 96, 96}, {2320, 48, 192, 192}},
        {&panel, {340, 160, 600, 400}, {680, 320, 1200, 800}},
        {&bar, {360, 488, 560, 64}, {720, 976, 1120, 128}},
        {&fill, {340, 160, 600, 400}, {680, 320, 1200, 800}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.object->GetComponent<RectTransform>()->ScreenRect(), c.at1280) << c.object->name();
    // No frame is run after the screen changes, so ScreenRect has to answer for the new size at
    // once.
    engine.screen() = {2560, 1440};
    for (const Case& c : cases)
        EXPECT_EQ(c.object->GetComponent<RectTransform>()->ScreenRect(), c.at2560) << c.object->name();

    // A wider screen keeps the height and widens the canvas: a right-anchored widget stays at the edge.
    engine.screen() = {1560, 720};
    // The right edge is now 1560, so the left side is 1560 - 72 - 48 = 1440, while y and size stay
    // as at 1280x720.
    EXPECT_EQ(corner.GetComponent<RectTransform>()->ScreenRect(), (Rect{1440, 24, 96, 96}));
    // Scaling shrinks a widget about its pivot, and its children with it.
    engine.screen() = {1280, 720};
    // The panel's centre stays at (640, 360). The bar's centre was 160 above it and is now 80
    // above, at y = 440; its size halves to 280x32, so it starts at (500, 424).
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    EXPECT_EQ(panel.GetComponent<RectTransform>()->ScreenRect(), (Rect{490, 260, 300, 200}));
    EXPECT_EQ(bar.GetComponent<RectTransform>()->ScreenRect(), (Rect{500, 424, 280, 32}));
    // Under no canvas a widget has no place on the screen.
    GameObject& loose = engine.CreateObject("Loose");
    EXPECT_EQ(loose.AddComponent<RectTransform>().ScreenRect(), (Rect{}));
}

// HighBox is created before the widgets of the lower canvas, so it can win only by its
// sortingOrder, not by coming later.
TEST_F(UiTest, TheTopmostTargetWinsBySortingOrderThenDrawOrder) {
    GameObject& low = AddCanvas(0);
    GameObject& high = AddCanvas(5);
    Box(high, "HighBox", {0.5f, 0.5f}, {200, 0}, {200, 200});
    Box(low, "Back", {0.5f, 0.5f}, {0, 0}, {400, 400});
    GameObject& front = Box(low, "Front", {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The child spans x 660 to 680, inside Front's 590 to 690, so x = 670 tests a child over its
    // parent and x = 640 the parent alone.
    Box(front, "Child", {0.5f, 0.5f}, {30, 0}, {20, 20});

    EXPECT_EQ(Hit({640, 360}), "Front");
    EXPECT_EQ(Hit({670, 360}), "Child");
    // At x = 800 both Back (440 to 840) and HighBox (740 to 940) lie under the point.
    EXPECT_EQ(Hit({800, 360}), "HighBox") << "the higher canvas is over the lower one";
    EXPECT_EQ(Hit({500, 360}), "Back");
    EXPECT_EQ(Hit({10, 10}), "none");
    // The list runs from the topmost down: Child, Front, Back. HighBox starts at x = 740 and is
    // not in it.
    auto all = UiRaycastAll(engine, {670, 360});
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[2]->name(), "Back");
}

// Each step lays one more box over the same point and leaves the earlier ones in place, so "Back"
// is the answer only while every box above it lets the touch through.
TEST_F(UiTest, HiddenObjectsPassThroughGroupsAndNonTargetsLetTouchesThrough) {
    GameObject& canvas = AddCanvas();
    Box(canvas, "Back", {0.5f, 0.5f}, {0, 0}, {400, 400});
    GameObject& hidden = Box(canvas, "Hidden", {0.5f, 0.5f}, {0, 0}, {100, 100});
    hidden.SetActive(false);
    EXPECT_EQ(Hit({640, 360}), "Back");

    GameObject& glass = Box(canvas, "Glass", {0.5f, 0.5f}, {0, 0}, {100, 100});
    glass.GetComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(Hit({640, 360}), "Back");

    GameObject& group = Box(canvas, "Group", {0.5f, 0.5f}, {0, 0}, {100, 100});
    // The group's own Image is still a raycast target; the flag on the CanvasGroup alone must let
    // the touch pass.
    group.AddComponent<CanvasGroup>().blocksRaycasts = false;
    EXPECT_EQ(Hit({640, 360}), "Back");

    canvas.GetComponent<Canvas>()->SetEnabled(false);
    EXPECT_EQ(Hit({640, 360}), "none") << "a switched-off canvas shows nothing";
}

TEST_F(UiTest, ATapActsOnlyWhenItEndsOnTheButtonItBeganOn) {
    GameObject& canvas = AddCanvas();
    Button& play = AddButton(canvas, "Play", {0, 0});
    Button& other = AddButton(canvas, "Other", {0, -200});
    PointerInput pointer(engine);

    pointer.Down({640, 360});
    EXPECT_TRUE(play.pressed);
    // The finger may move a little: Play spans 540 to 740 by 310 to 410, so (650, 370) is still on
    // it.
    pointer.Up({650, 370});
    EXPECT_FALSE(play.pressed);
    EXPECT_EQ(Pings(play), 1);

    pointer.Down({640, 360});
    // (640, 160) is the centre of Other. Neither button may act: Play lost the finger, and Other
    // never had the press begin on it.
    pointer.Move({640, 160});
    pointer.Up({640, 160});
    EXPECT_EQ(Pings(play), 1) << "slid off before letting go";
    EXPECT_EQ(Pings(other), 0);

    // A label on a button is not a target of its own: the tap reaches the button under it.
    GameObject& caption = engine.CreateObject("Caption", &play.gameObject());
    caption.AddComponent<RectTransform>().Stretch();
    caption.AddComponent<Text>().text = "PLAY";
    pointer.Down({640, 360});
    pointer.Up({640, 360});
    EXPECT_EQ(Pings(play), 2);
}

TEST_F(UiTest, APanelOverAButtonTakesItsTouches) {
    GameObject& canvas = AddCanvas();
    Button& play = AddButton(canvas, "Play", {0, 0});
    // Added after Play under the same canvas, the shade is drawn over it. It has no handler, yet
    // being a target is enough to stop the touch.
    GameObject& shade = Box(canvas, "Shade", {0.5f, 0.5f}, {0, 0}, {1280, 720});
    PointerInput pointer(engine);
    pointer.Down({640, 360});
    pointer.Up({640, 360});
    EXPECT_EQ(Pings(play), 0);
    shade.SetActive(false);
    pointer.Down({640, 360});
    pointer.Up({640, 360});
    EXPECT_EQ(Pings(play), 1);
}

// Both ways in are tried, a direct Press and a tap through the pointer, since each must respect
// the widget's own flag and that of the group above.
TEST_F(UiTest, NoWidgetActsWhenItOrAGroupAboveItIsNotInteractable) {
    GameObject& canvas = AddCanvas();
    GameObject& panel = Box(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {600, 600});
    auto& group = panel.AddComponent<CanvasGroup>();
    Button& play = AddButton(panel, "Play", {0, 100});
    GameObject& switchObject = Box(panel, "Switch", {0.5f, 0.5f}, {0, -100}, {128, 64});
    auto& toggle = switchObject.AddComponent<Toggle>();
    PointerInput pointer(engine);

    group.interactable = false;
    EXPECT_FALSE(play.Press());
    // Play's centre is at y = 460 and the switch's at y = 260.
    pointer.Down({640, 460});
    pointer.Up({640, 460});
    pointer.Down({640, 260});
    pointer.Up({640, 260});
    EXPECT_EQ(Pings(play), 0);
    EXPECT_FALSE(toggle.isOn);

    group.interactable = true;
    play.interactable = false;
    EXPECT_FALSE(play.Press());
    play.interactable = true;
    EXPECT_TRUE(play.Press());
    pointer.Down({640, 260});
    pointer.Up({640, 260});
    EXPECT_TRUE(toggle.isOn) << "a tap flips the switch";

    // Both flags are on again here, so only the inactive parent can make Press refuse.
    panel.SetActive(false);
    EXPECT_FALSE(play.Press());
}

TEST_F(UiTest, ASliderFollowsTheDragAcrossItsRange) {
    GameObject& canvas = AddCanvas();
    GameObject& track = Box(canvas, "Volume", {0.5f, 0.5f}, {0, 0}, {400, 64});
    auto& slider = track.AddComponent<Slider>();
    // The track spans x 440 to 840, so the value is -80 + 80 * (x - 440) / 400; x = 640 gives -40.
    slider.minValue = -80;
    slider.maxValue = 0;
    PointerInput pointer(engine);
    pointer.Down({440, 360});  // left end
    EXPECT_FLOAT_EQ(slider.value, -80);
    pointer.Move({640, 380});  // the middle; a drag may leave the track's height
    EXPECT_FLOAT_EQ(slider.value, -40);
    pointer.Move({2000, 380});
    EXPECT_FLOAT_EQ(slider.value, 0) << "clamped at the right end";
    pointer.Up({2000, 380});
    pointer.Move({440, 360});
    EXPECT_FLOAT_EQ(slider.value, 0) << "no drag after the finger is up";
}

TEST_F(UiTest, AWorldBoxTakesTouchesWhereTheCameraSeesIt) {
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.transform().SetPosition({0, 0, -10});
    const Camera& camera = cameraObject.AddComponent<Camera>();
    GameObject& near = engine.CreateObject("Near");
    near.transform().SetPosition({0, 0, 0});
    near.AddComponent<PointerCollider>().size = {2, 2, 2};
    GameObject& far = engine.CreateObject("Far");
    far.transform().SetPosition({0, 0, 20});
    far.AddComponent<PointerCollider>().size = {4, 4, 4};
    GameObject& behind = engine.CreateObject("Behind");
    // On the camera's axis but behind it: a test that ignored depth would find this box at the
    // same screen point as Near.
    behind.transform().SetPosition({0, 0, -20});
    behind.AddComponent<PointerCollider>();

    const Vec3 centre = camera.WorldToScreenPoint({0, 0, 0});
    EXPECT_TRUE(near.GetComponent<PointerCollider>()->HitTest({centre.x, centre.y}));
    EXPECT_FALSE(near.GetComponent<PointerCollider>()->HitTest({centre.x + 200, centre.y}));
    EXPECT_FALSE(behind.GetComponent<PointerCollider>()->HitTest({centre.x, centre.y}));

    // The nearer box gets the touch; a canvas widget over it would get it first.
    auto& nearRecorder = near.AddComponent<UiTouchRecorder>();
    // Far lies on the same line of sight as Near, so its zero count shows that the touch stops at
    // the nearest box.
    auto& farRecorder = far.AddComponent<UiTouchRecorder>();
    PointerInput pointer(engine);
    pointer.Down({centre.x, centre.y});
    pointer.Up({centre.x, centre.y});
    EXPECT_EQ(nearRecorder.downs, 1);
    EXPECT_EQ(farRecorder.downs, 0);

    GameObject& canvas = AddCanvas();
    Box(canvas, "Over", {0.5f, 0.5f}, {0, 0}, {200, 200});
    // The widget has no recorder, so the proof is that Near's count stays at 1.
    pointer.Down({centre.x, centre.y});
    EXPECT_EQ(nearRecorder.downs, 1);
}

}  // namespace
}  // namespace kr::testing
