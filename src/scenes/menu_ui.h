#pragma once
// Small builders for the menu screens' widgets, laid out in reference pixels of a 1280x720 screen
// (origin bottom-left, y up) as the canvas scales them: canvases, boxes, labels, rounded panels with a
// title bar over a dim shade, big coloured buttons, icon buttons, switch and slider rows, and sprites in
// the world placed at a point of the screen.
#include <string>
#include <vector>

#include "platform/ads.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {
class Camera;
}

namespace kr::menu_ui {

struct Palette {
    static constexpr Color kPanel{0.13f, 0.16f, 0.22f, 1};  // opaque: nothing under a panel shows through
    static constexpr Color kTitleBar{0.2f, 0.42f, 0.78f, 1};
    static constexpr Color kShadow{0, 0, 0, 0.35f};
    static constexpr Color kGo{0.2f, 0.68f, 0.3f, 1};       // play, start, accept, OK
    static constexpr Color kLeave{0.85f, 0.25f, 0.22f, 1};  // quit, back
    static constexpr Color kCancel{0.5f, 0.53f, 0.58f, 1};  // no, decline
    static constexpr Color kRound{0.16f, 0.32f, 0.62f, 1};  // round icon buttons
    static constexpr Color kAccent{1, 0.78f, 0.2f, 1};      // the title, the rate star, arrows
    static constexpr Color kTile{0.22f, 0.5f, 0.86f, 1};    // level tiles
    static constexpr Color kLockCover{0.05f, 0.06f, 0.1f, 0.7f};
    static constexpr Color kText{1, 1, 1, 1};
    static constexpr Color kBodyText{0.86f, 0.89f, 0.94f, 1};
    static constexpr Color kLink{0.45f, 0.75f, 1, 1};
    static constexpr Color kTrack{0.26f, 0.3f, 0.38f, 1};
};

// Touch targets are at least this tall and wide; nothing important comes closer to an edge than the
// safe margin.
inline constexpr float kMinTouch = 64;
inline constexpr float kSafeMargin = 24;
// How far from the top of the screen a screen keeps its titles, buttons and text, clear of the banner it
// shows there (the ad manager's slots sit at the top): the standard 320x50 banner, or the 300x250
// medium rectangle, each with a gap under it.
inline constexpr float kClearOfBanner = kStandardBanner.height + 12;
inline constexpr float kClearOfMediumRectangle = kMediumRectangle.height + 16;

// Where a widget sits: an anchor point of its parent (0..1 each way), the offset of its centre from that
// point, and its size, all in reference pixels.
struct Place {
    Vec2 anchor{0.5f, 0.5f};
    Vec2 offset;
    Vec2 size{100, 100};
};

// A root canvas covering the screen.
GameObject& AddCanvas(Engine& engine, std::string name, int sortingOrder = 0);
// An empty widget at `place`.
GameObject& Widget(Engine& engine, GameObject& parent, std::string name, const Place& place);
// A widget filling its parent.
GameObject& FullScreen(Engine& engine, GameObject& parent, std::string name);
// A rounded box in `color`.
GameObject& Box(Engine& engine, GameObject& parent, std::string name, const Place& place, Color color,
                float cornerRadius = 18);
// A procedural sprite that lets touches through to what lies under it.
GameObject& Icon(Engine& engine, GameObject& parent, std::string name, const Place& place, std::string sprite,
                 Color color = Palette::kText);
// A line of text filling `place`.
Text& Label(Engine& engine, GameObject& parent, std::string name, const Place& place, std::string text,
            int fontSize, Color color = Palette::kText);

// A modal panel: `root` is a dim shade over the whole screen (it holds touches off the screen under it),
// `body` the rounded window in the middle with a soft shadow and a title bar. Hidden until shown. The
// root is a canvas of its own at kModalSortingOrder, so whatever other canvas a screen has lies under
// the dim; modal panels among themselves draw in the order they were made.
inline constexpr int kModalSortingOrder = 100;
// A screen that takes the place of the whole scene while it leaves (the loading panels) is a canvas of
// its own over every modal panel: the outcome and pause panels stay open under it until the scene goes.
inline constexpr int kCoverSortingOrder = 200;
struct Panel {
    GameObject& root;
    GameObject& body;
};
// The body is centred in the band between the safe margin at the bottom and `topClear` pixels from the
// top, so it stays clear of the banner the screen shows; a body taller than the band is an error of the
// screen's layout, which tests/scenes/banner_clearance_test.cpp finds.
Panel AddPanel(Engine& engine, GameObject& parent, std::string name, Vec2 size, const std::string& title,
               float topClear = kClearOfBanner);

// What a button calls: an operation of `component` on `target`, with fixed arguments.
struct Call {
    Call() = default;
    Call(GameObject* target, std::string component, std::string method, std::vector<Value> args = {})
        : target(target), component(std::move(component)), method(std::move(method)), args(std::move(args)) {}
    GameObject* target = nullptr;
    std::string component;
    std::string method;
    std::vector<Value> args;
};
// A big rounded button with a caption.
Button& TextButton(Engine& engine, GameObject& parent, std::string name, const Place& place,
                   const std::string& caption, Color color, const Call& call, int fontSize = 40);
// A round button with a sprite on it.
Button& IconButton(Engine& engine, GameObject& parent, std::string name, const Place& place,
                   const std::string& sprite, Color color, const Call& call);

// A row of a settings panel, centred `y` pixels above the body's middle: an icon, a caption and a switch.
Toggle& SwitchRow(Engine& engine, GameObject& body, std::string name, float y, const std::string& caption,
                  const std::string& icon);
// The same with a slider.
Slider& SliderRow(Engine& engine, GameObject& body, std::string name, float y, const std::string& caption,
                  const std::string& icon);

// A sprite in the world on the z = 0 plane, where `camera` (looking along +z from z < 0) shows the point
// `screen` of the 1280x720 reference (measured from its centre on a wider screen), `sizePx` reference
// pixels across.
GameObject& WorldSprite(Engine& engine, const Camera& camera, std::string name, Vec2 screen, float sizePx,
                        std::string sprite, Color color);

}  // namespace kr::menu_ui
