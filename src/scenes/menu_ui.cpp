/*
 * Builds the objects and components behind the menu screens from positions given in reference
 * pixels. Nearly everything goes through Widget, which turns a Place into a RectTransform; Box,
 * Icon and Label add one visible component to it, and the buttons, rows and panels are put
 * together from those. Parents have to exist before their children, since each builder takes its
 * parent by reference and hands back the new object or its main component for the caller to adjust
 * or bind. WorldSprite stands apart: it converts the same reference pixels through a camera into
 * world units. Nothing is kept between calls.
 */
#include "scenes/menu_ui.h"

#include <cmath>

#include "menus/SwitchLook.h"
#include "platform/render.h"

namespace kr::menu_ui {

GameObject& AddCanvas(Engine& engine, std::string name, int sortingOrder) {
    GameObject& o = engine.CreateObject(std::move(name));
    o.AddComponent<Canvas>().sortingOrder = sortingOrder;
    return o;
}

GameObject& Widget(Engine& engine, GameObject& parent, std::string name, const Place& place) {
    GameObject& o = engine.CreateObject(std::move(name), &parent);
    auto& rect = o.AddComponent<RectTransform>();
    rect.SetAnchor(place.anchor);
    rect.sizeDelta = place.size;
    rect.SetAnchoredPosition(place.offset);
    return o;
}

GameObject& FullScreen(Engine& engine, GameObject& parent, std::string name) {
    GameObject& o = engine.CreateObject(std::move(name), &parent);
    o.AddComponent<RectTransform>().Stretch();
    return o;
}

GameObject& Box(Engine& engine, GameObject& parent, std::string name, const Place& place, Color color,
                float cornerRadius) {
    GameObject& o = Widget(engine, parent, std::move(name), place);
    auto& image = o.AddComponent<Image>();
    image.sprite = "rounded_rect";
    image.color = color;
    image.cornerRadius = cornerRadius;
    return o;
}

GameObject& Icon(Engine& engine, GameObject& parent, std::string name, const Place& place, std::string sprite,
                 Color color) {
    GameObject& o = Widget(engine, parent, std::move(name), place);
    auto& image = o.AddComponent<Image>();
    image.sprite = std::move(sprite);
    image.color = color;
    // Without this an icon laid over a button, as in IconButton, would take the touches meant for
    // the button.
    image.raycastTarget = false;
    return o;
}

Text& Label(Engine& engine, GameObject& parent, std::string name, const Place& place, std::string text,
            int fontSize, Color color) {
    GameObject& o = Widget(engine, parent, std::move(name), place);
    auto& label = o.AddComponent<Text>();
    label.text = std::move(text);
    label.fontSize = fontSize;
    label.color = color;
    return label;
}

Panel AddPanel(Engine& engine, GameObject& parent, std::string name, Vec2 size, const std::string& title,
               float topClear) {
    // The body's offset is the band's middle measured from the screen's middle. With the 50 pixel
    // banner topClear is 62, so the band runs from 24 to 658, its middle is 341 and the body sits
    // at -19, a little below the centre. The band is then 634 high, which just holds the settings
    // panel's 630.
    const float bandBottom = kSafeMargin, bandTop = 720 - topClear;
    const Vec2 at{0, (bandBottom + bandTop) / 2 - 360};
    GameObject& root = FullScreen(engine, parent, std::move(name));
    // A canvas of its own above every other layer: the dim covers (and holds touches off) everything
    // under it, the corner buttons and the cross-promotion's canvas included.
    root.AddComponent<Canvas>().sortingOrder = kModalSortingOrder;
    auto& shade = root.AddComponent<Image>();
    shade.sprite = "dim";
    shade.color = {0, 0, 0, 0.45f};
    // A sibling of the body, not its child, made first so that it lies under it; 6 right and 8
    // down lets its edge show.
    Box(engine, root, "Shadow", {{0.5f, 0.5f}, at + Vec2{6, -8}, size}, Palette::kShadow, 24);
    GameObject& body = Box(engine, root, "Body", {{0.5f, 0.5f}, at, size}, Palette::kPanel, 24);
    // Hung from the body's top edge: 64 high and centred 44 below it, the bar covers 12 to 76
    // pixels down, with the same 12 pixel gap at each side.
    GameObject& bar =
        Box(engine, body, "TitleBar", {{0.5f, 1}, {0, -44}, {size.x - 24, 64}}, Palette::kTitleBar, 16);
    Label(engine, bar, "Title", {{0.5f, 0.5f}, {0, 0}, {size.x - 40, 56}}, title, 40);
    // Hidden through the root, so shade, shadow and body go together; callers show and hide the
    // root, not the body.
    root.SetActive(false);
    return {root, body};
}

namespace {

Button& AddButton(GameObject& o, const Call& call) {
    auto& button = o.AddComponent<Button>();
    // An empty Call leaves the button unbound, for callers whose target does not exist yet: the
    // settings panel's OK is bound after its manager has been made.
    if (call.target && !call.method.empty())
        button.Bind(*call.target, call.component, call.method, call.args);
    return button;
}

}  // namespace

Button& TextButton(Engine& engine, GameObject& parent, std::string name, const Place& place,
                   const std::string& caption, Color color, const Call& call, int fontSize) {
    // A radius of half the height gives semicircular ends, 40 for a 220x80 button; with a square
    // place the same rule in IconButton gives a circle.
    GameObject& o = Box(engine, parent, std::move(name), place, color, place.size.y / 2);
    Label(engine, o, "Caption", {{0.5f, 0.5f}, {0, 0}, place.size}, caption, fontSize);
    return AddButton(o, call);
}

Button& IconButton(Engine& engine, GameObject& parent, std::string name, const Place& place,
                   const std::string& sprite, Color color, const Call& call) {
    GameObject& o = Box(engine, parent, std::move(name), place, color, place.size.y / 2);
    Icon(engine, o, "Icon", {{0.5f, 0.5f}, {0, 0}, place.size * 0.6f}, sprite);
    return AddButton(o, call);
}

namespace {

// Icon at the left, caption beside it, the control at the right of the body.
void RowLabels(Engine& engine, GameObject& body, const std::string& name, float y, const std::string& caption,
               const std::string& icon) {
    Icon(engine, body, name + "Icon", {{0.5f, 0.5f}, {-290, y}, {48, 48}}, icon);
    // The box spans -250 to 30 from the body's middle, so left-aligned text starts 16 pixels after
    // the icon's right edge at -266, whatever the caption's length.
    Text& label = Label(engine, body, name + "Label", {{0.5f, 0.5f}, {-110, y}, {280, 56}}, caption, 32);
    label.alignment = TextAlign::Left;
}

}  // namespace

Toggle& SwitchRow(Engine& engine, GameObject& body, std::string name, float y, const std::string& caption,
                  const std::string& icon) {
    // Has to run before the Box below, which moves the name away; the row's icon and label names
    // are made from it.
    RowLabels(engine, body, name, y, caption, icon);
    // The switch: an invisible touch area holding the track, the knob and the ON/OFF text, which
    // SwitchLook keeps in step with the toggle.
    GameObject& area =
        Box(engine, body, std::move(name), {{0.5f, 0.5f}, {220, y}, {128, kMinTouch}}, {0, 0, 0, 0}, 32);
    auto& look = area.AddComponent<SwitchLook>();
    // Track, text and knob are built in the off state, the knob shifted to the left. The 52 high
    // track is lower than a touch target should be, hence the taller area around it.
    GameObject& track =
        Box(engine, area, "Track", {{0.5f, 0.5f}, {0, 0}, {116, 52}}, SwitchLook::kOffColour, 26);
    look.track = &track;
    look.state =
        &Label(engine, track, "State", {{0.5f, 0.5f}, {SwitchLook::kLabelOffset, 0}, {64, 40}}, "OFF", 22);
    look.knob = &Box(engine, track, "Knob", {{0.5f, 0.5f}, {-SwitchLook::kKnobTravel, 0}, {44, 44}},
                     Palette::kText, 22);
    return area.AddComponent<Toggle>();
}

Slider& SliderRow(Engine& engine, GameObject& body, std::string name, float y, const std::string& caption,
                  const std::string& icon) {
    RowLabels(engine, body, name, y, caption, icon);
    GameObject& track =
        Box(engine, body, std::move(name), {{0.5f, 0.5f}, {190, y}, {240, kMinTouch}}, Palette::kTrack, 32);
    // Range and starting value are left to the caller; for the settings panel WireSlider sets them
    // to the mixer's.
    return track.AddComponent<Slider>();
}

GameObject& WorldSprite(Engine& engine, const Camera& camera, std::string name, Vec2 screen, float sizePx,
                        std::string sprite, Color color) {
    const Screen& s = engine.screen();
    // Distance from the camera to the z = 0 plane, positive only while the camera stands at
    // negative z.
    const float depth = -camera.transform().position().z;
    // Screen pixels per reference pixel, taken from the height alone. On a 2400x1080 screen it is
    // 1.5, so reference point (740, 360) becomes pixel (1350, 540): 150 right of the centre, where
    // a centred widget offset by 100 also lands.
    const float perPixel = static_cast<float>(s.height) / 720.0f;
    // Measured from the screen's centre, as the centred widgets it points at are.
    const Vec3 at =
        camera.ScreenToWorldPoint({static_cast<float>(s.width) / 2 + (screen.x - 640) * perPixel,
                                   static_cast<float>(s.height) / 2 + (screen.y - 360) * perPixel, depth});
    // The height the camera sees at that depth, shared among 720 reference pixels. A 60 degree
    // field of view at depth 10 sees about 11.55 units, so one reference pixel is about 0.016
    // units.
    const float unitsPerRefPixel =
        2 * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180) * depth / 720.0f;
    GameObject& o = engine.CreateObject(std::move(name));
    o.transform().SetPosition({at.x, at.y, 0});
    // Using the size directly as a scale relies on the sprite being one unit across at scale 1.
    o.transform().SetLocalScale({sizePx * unitsPerRefPixel, sizePx * unitsPerRefPixel, 1});
    auto& renderer = o.AddComponent<SpriteRenderer>();
    renderer.sprite = std::move(sprite);
    renderer.color = color;
    return o;
}

}  // namespace kr::menu_ui
