#pragma once
// The UI batch's shapes before they become vertices: each a rectangle in its own frame (pixels from the
// shape's centre, before turning), placed on the screen by a centre and a turn. Kept apart from GL so
// that what is hidden can be cut away first: a later opaque fill hides every pixel of an earlier shape
// under it whatever the earlier shape was, so those parts are not drawn at all, and a rounded rectangle's
// inside (where it is fully covered) goes to a program that only fills.
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace kr {

// One fragment program each: a rounded rectangle's edge, a plain fill (the inside of one), a distance-
// field image (glyphs, sprites), a mask image, a full-colour picture in a rounded rectangle. An opaque
// fill is a fill drawn without blending: it replaces what is under it, so the rasterizer need not read it.
enum class UiKind : uint8_t { RoundedRect, Fill, DistanceField, Mask, Picture, OpaqueFill };
constexpr size_t kUiKinds = 6;

struct UiBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

struct UiQuad {
    UiKind kind = UiKind::RoundedRect;
    unsigned texture = 0;
    UiBox local;                           // the part drawn, in the shape's own frame
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;  // texture coordinates at local.x0 / x1 and local.y0 / y1
    Vec2 centre;
    float cs = 1, sn = 0;  // the turn
    Color color;
    float halfW = 0, halfH = 0, radius = 0;
    float param = 1;  // RoundedRect, Picture: edge softness in pixels; DistanceField: the cut
    bool turned() const { return sn != 0 || cs != 1; }
    // The same shape over only `part` of its own frame, its texture coordinates following.
    UiQuad Part(UiBox part) const;
};

// Where an opaque, unturned rounded rectangle covers the screen fully (in screen pixels), or an empty box.
UiBox OpaqueInside(const UiQuad& q);
// The rounded rectangle's frame where it is fully covered (empty when nothing is).
UiBox FullyCovered(const UiQuad& q);

// What is left of `area` outside every box of `hiders`, as boxes that do not overlap.
std::vector<UiBox> Uncovered(UiBox area, const std::vector<UiBox>& hiders);

// Cuts from every shape what a later opaque fill hides, and splits each rounded rectangle into its
// fully covered inside (a Fill) and its edge. The order of what is drawn stays as it was.
std::vector<UiQuad> VisibleParts(const std::vector<UiQuad>& quads);

// The parts gathered into runs of one kind and texture, each a draw call. A part joins the latest run of
// its kind unless a run after that one overlaps it on the screen: only overlapping shapes need their
// order kept, so what comes out on the screen is the same as drawing the parts one by one.
std::vector<std::vector<UiQuad>> DrawRuns(const std::vector<UiQuad>& parts);

}  // namespace kr
