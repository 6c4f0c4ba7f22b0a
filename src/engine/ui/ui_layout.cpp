// Where widgets are: canvases, rectangle transforms and the groups that fade them or take their
// interaction away.
#include <algorithm>

#include "platform/render.h"
#include "platform/ui.h"

namespace kr {

KR_REGISTER(Canvas)
KR_REGISTER(RectTransform)
KR_REGISTER(CanvasGroup)

namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

// The search starts at the parent, so the object's own canvas doesn't count: true marks a nested
// canvas, which FrameOf treats as an ordinary child.
bool HasCanvasAbove(const GameObject& object) {
    for (const GameObject* p = object.parent(); p; p = p->parent())
        if (p->GetComponent<Canvas>()) return true;
    return false;
}

// A widget's rectangle in its own coordinates (`min`, `size`, reference pixels, relative to its pivot)
// and how those map onto the screen: screen = origin + scale * local.
struct Frame {
    Vec2 origin;
    Vec2 scale{1, 1};
    Vec2 min;
    Vec2 size;
    bool valid = false;  // false: the object is under no canvas
};

// Recurses up to the outermost canvas and builds each frame from its parent's on the way back.
// Reaching the root without meeting a canvas gives an invalid frame, which passes down unchanged.
Frame FrameOf(const GameObject& object) {
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && !HasCanvasAbove(object)) {
        const Screen& screen = object.engine().screen();
        const float s = canvas->scaleFactor();
        // Dividing by the scale turns screen pixels into reference pixels: a 1920x1080 screen with
        // referenceHeight 720 has s = 1.5 and a canvas of 1280x720.
        return {{0, 0},
                {s, s},
                {0, 0},
                {static_cast<float>(screen.width) / s, static_cast<float>(screen.height) / s},
                true};
    }
    if (!object.parent()) return {};
    const Frame parent = FrameOf(*object.parent());
    const RectTransform* rt = object.GetComponent<RectTransform>();
    // A plain object in a layout passes its parent's rectangle on to its children.
    if (!parent.valid || !rt) return parent;
    const Vec2 size = rt->size();
    // The pivot picks the point between the anchors: with x anchors 0 and 1, pivot 0.25 and a
    // parent rectangle starting at -100 with width 200, x is -100 + 200 * 0.25 = -50.
    const Vec2 referencePoint =
        parent.min + Mul(parent.size, {Lerp(rt->anchorMin.x, rt->anchorMax.x, rt->pivot.x),
                                       Lerp(rt->anchorMin.y, rt->anchorMax.y, rt->pivot.y)});
    const Vec2 pivotAt = referencePoint + rt->anchoredPosition();
    const Vec3 scale = object.transform().localScale();
    Frame f;
    // The offset is in the parent's units, so only the parent's scale applies to it; the widget's
    // own scale resizes it about its pivot without moving the pivot.
    f.origin = parent.origin + Mul(parent.scale, pivotAt);
    f.scale = Mul(parent.scale, {scale.x, scale.y});
    f.min = Mul(size, rt->pivot) * -1.0f;
    f.size = size;
    f.valid = true;
    return f;
}

}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& t) {
    t.Field("sortingOrder", &Canvas::sortingOrder).Field("referenceHeight", &Canvas::referenceHeight);
}

float Canvas::scaleFactor() const {
    const int height = engine().screen().height, width = engine().screen().width;
    if (height <= 0 || referenceHeight <= 0) return 1;
    const float byHeight = static_cast<float>(height) / referenceHeight;
    // A screen narrower than the layout's narrowest width (a phone held upright) scales by its width,
    // so the layout still fits across it; the height then grows instead.
    const float narrowest = referenceHeight * kNarrowestAspect;
    return width > 0 ? std::min(byHeight, static_cast<float>(width) / narrowest) : byHeight;
}

std::vector<Canvas*> Canvas::All(const Engine& engine) {
    std::vector<Canvas*> out = engine.FindComponents<Canvas>();
    std::stable_sort(out.begin(), out.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void RectTransform::Describe(TypeBuilder<RectTransform>& t) {
    t.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta);
}

Vec2 RectTransform::anchoredPosition() const {
    const Vec3 p = transform().localPosition();
    return {p.x, p.y};
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    const Vec3 old = transform().localPosition();
    transform().SetLocalPosition({p.x, p.y, old.z});
}

void RectTransform::Stretch() {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    SetAnchoredPosition({0, 0});
}

// FrameOf and this method call each other, but each round starts one parent higher, so the
// recursion ends. Under no canvas only sizeDelta counts.
Vec2 RectTransform::size() const {
    const GameObject* parent = gameObject().parent();
    const Frame p = parent ? FrameOf(*parent) : Frame{};
    const Vec2 span = p.valid ? Mul(anchorMax - anchorMin, p.size) : Vec2{};
    return span + sizeDelta;
}

Rect RectTransform::ScreenRect() const {
    const Frame f = FrameOf(gameObject());
    if (!f.valid) return {};
    const Vec2 a = f.origin + Mul(f.scale, f.min);
    const Vec2 b = f.origin + Mul(f.scale, f.min + f.size);
    // A negative scale swaps the corners, so they are put back in order: origin 100, scale -1, min
    // -50 and size 100 give a = 150 and b = 50, hence x 50 and width 100.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
    t.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
}

// One enabled, non-interactable group on the object or above it is enough to refuse; a nearer
// interactable group can't override it, and disabled groups are passed over.
bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    for (const GameObject* o = &object; o; o = o->parent())
        if (const CanvasGroup* g = o->GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable)
            return false;
    return true;
}

}  // namespace kr
