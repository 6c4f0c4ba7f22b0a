/*
 * Draws each sprite by evaluating a signed distance function at the centre of every pixel and
 * storing the result as alpha. A handful of primitives (circle, ring, box, segment, polygon) are
 * joined with Union and carved with Cut to make the shapes. Shapes() holds the one table that ties
 * names to functions; SpriteNames lists it in order and RasterizeSprite looks a name up in it. The
 * shape functions keep no changing state, and the tables are built once on first use.
 */
#include "engine/render/ui/gl_sprite_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace kr {

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kSpread = 8;  // pixels of the distance field either side of an edge

struct P {
    float x, y;
};
P operator-(P a, P b) { return {a.x - b.x, a.y - b.y}; }
P operator*(P a, float s) { return {a.x * s, a.y * s}; }
float Dot(P a, P b) { return a.x * b.x + a.y * b.y; }
float Len(P a) { return std::sqrt(Dot(a, a)); }
// Positive degrees turn the point counterclockwise. Turning the sample point turns the shape the
// other way: for arrow_up, Rotate(p, -90) takes (0, 0.8) to (0.8, 0), the tip of the right arrow,
// so the tip appears at the top.
P Rotate(P p, float degrees) {
    float r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
    return {c * p.x - s * p.y, s * p.x + c * p.y};
}

// Signed distances in sprite units (the sprite spans -1..1 in x and y, y up); negative inside.
float Circle(P p, P c, float r) { return Len(p - c) - r; }
// `r` is the middle of the band, which is 2 * halfWidth thick.
float Ring(P p, P c, float r, float halfWidth) { return std::fabs(Len(p - c) - r) - halfWidth; }
// `half` includes the rounded corners: the box is shrunk by `radius`, measured, then grown back.
// With half 0.5 and radius 0.1, a point 0.5 to the side gives 0.1 - 0.1 = 0, on the edge. Keep
// `radius` no larger than either half.
float Box(P p, P c, P half, float radius) {
    P d{std::fabs(p.x - c.x) - half.x + radius, std::fabs(p.y - c.y) - half.y + radius};
    P outside{std::max(d.x, 0.0f), std::max(d.y, 0.0f)};
    return Len(outside) + std::min(std::max(d.x, d.y), 0.0f) - radius;
}
// A bar with round ends, which reach halfWidth beyond `a` and `b`. The clamp picks the nearest
// point between them; the two must differ, as their squared distance is the divisor.
float Segment(P p, P a, P b, float halfWidth) {
    P pa = p - a, ba = b - a;
    float h = std::clamp(Dot(pa, ba) / Dot(ba, ba), 0.0f, 1.0f);
    return Len(pa - ba * h) - halfWidth;
}
// Any simple polygon of `n` corners, by the winding of the point. The shapes are evaluated once a pixel,
// so their corners live in fixed arrays and initializer lists, never on the heap.
float Polygon(P p, const P* v, size_t n) {
    // Distances stay squared until the return, so one square root serves all edges. Consecutive
    // corners must differ, for each edge's squared length is a divisor; their order, clockwise or
    // not, does not matter.
    float d = Dot(p - v[0], p - v[0]);
    float s = 1;
    for (size_t i = 0, j = n - 1; i < n; j = i, ++i) {
        P e = v[j] - v[i], w = p - v[i];
        P b = w - e * std::clamp(Dot(w, e) / Dot(e, e), 0.0f, 1.0f);
        d = std::min(d, Dot(b, b));
        // The sign flips for each edge that a ray from the point towards +x crosses, so an odd
        // number means inside. One end of an edge counts and the other does not, so a corner level
        // with the point is not counted twice: from (0, 0) in Play's triangle, only one of the two
        // edges meeting at (0.75, 0) flips it.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}
float Polygon(P p, std::initializer_list<P> v) { return Polygon(p, v.begin(), v.size()); }
float Union(float a, float b) { return std::min(a, b); }
// `a` without `b`: a point 0.2 deep in `a` and 0.05 deep in `b` gives max(-0.2, 0.05) = 0.05,
// outside. After Union or Cut the outline is exact, but the distance near a join may come out
// shorter than the true one.
float Cut(float a, float b) { return std::max(a, -b); }

float Heart(P p) {
    float lobes = Union(Circle(p, {-0.4f, 0.28f}, 0.44f), Circle(p, {0.4f, 0.28f}, 0.44f));
    // The circles cross on the middle line at about y 0.10 and 0.46; the polygon's top corner at
    // 0.3 falls between, so no gap shows and the notch stays.
    return Union(lobes, Polygon(p, {{-0.8f, 0.12f}, {0, -0.85f}, {0.8f, 0.12f}, {0, 0.3f}}));
}

float Padlock(P p) {
    float body = Box(p, {0, -0.3f}, {0.66f, 0.5f}, 0.14f);
    // The box removes the ring below y 0.25, leaving an arch. The legs carry it down to y 0,
    // inside the body, whose top is at 0.2.
    float shackle = Cut(Ring(p, {0, 0.28f}, 0.4f, 0.11f), Box(p, {0, -0.2f}, {1, 0.45f}, 0));
    float legs =
        Union(Segment(p, {-0.4f, 0.28f}, {-0.4f, 0}, 0.11f), Segment(p, {0.4f, 0.28f}, {0.4f, 0}, 0.11f));
    float hole = Union(Circle(p, {0, -0.2f}, 0.13f), Box(p, {0, -0.42f}, {0.055f, 0.16f}, 0.03f));
    return Cut(Union(body, Union(shackle, legs)), hole);
}

float Star(P p) {
    static const std::array<P, 10> corners = [] {
        std::array<P, 10> v{};
        for (int i = 0; i < 10; ++i) {
            float a = 90 + i * 36.0f;
            float r = i % 2 ? 0.4f : 0.95f;
            v[static_cast<size_t>(i)] = {std::cos(a * kPi / 180) * r, std::sin(a * kPi / 180) * r - 0.05f};
        }
        return v;
    }();
    return Polygon(p, corners.data(), corners.size());
}

float Gear(P p) {
    float d = Circle(p, {0, 0}, 0.62f);
    // One tooth is tested against eight turned copies of the point. It spans 0.52 to 0.92 from the
    // centre, so its root is buried in the 0.62 disc.
    for (int i = 0; i < 8; ++i) d = Union(d, Box(Rotate(p, i * 45.0f), {0, 0.72f}, {0.15f, 0.2f}, 0.04f));
    return Cut(d, Circle(p, {0, 0}, 0.26f));
}

float Shield(P p) {
    float outline =
        Polygon(p, {{-0.75f, 0.7f}, {0, 0.92f}, {0.75f, 0.7f}, {0.68f, -0.1f}, {0, -0.92f}, {-0.68f, -0.1f}});
    return Cut(
        outline,
        Polygon(p,
                {{-0.5f, 0.55f}, {0, 0.7f}, {0.5f, 0.55f}, {0.45f, -0.05f}, {0, -0.62f}, {-0.45f, -0.05f}}));
}

// Subtracting from a distance grows the shape and rounds its corners; the tip moves from 0.75 to
// 0.79.
float Play(P p) { return Polygon(p, {{-0.5f, 0.75f}, {-0.5f, -0.75f}, {0.75f, 0}}) - 0.04f; }

float Film(P p) {
    float strip = Box(p, {0, 0}, {0.92f, 0.66f}, 0.1f);
    // Larger than any distance in the sprite, so the first Union replaces it. The six columns of
    // holes run from x -0.7 to 0.7.
    float holes = 1e9f;
    for (int i = 0; i < 6; ++i) {
        float x = -0.7f + i * 0.28f;
        holes = Union(holes, Union(Box(p, {x, 0.52f}, {0.07f, 0.06f}, 0.02f),
                                   Box(p, {x, -0.52f}, {0.07f, 0.06f}, 0.02f)));
    }
    float play = Polygon(p, {{-0.2f, 0.3f}, {-0.2f, -0.3f}, {0.32f, 0}});
    return Cut(strip, Union(holes, play));
}

float ArrowRight(P p) {
    float head = Polygon(p, {{0.05f, 0.65f}, {0.8f, 0}, {0.05f, -0.65f}});
    return Union(head, Box(p, {-0.35f, 0}, {0.45f, 0.2f}, 0.06f)) - 0.02f;
}

float Back(P p) {
    float head = Polygon(p, {{-0.8f, 0.1f}, {-0.25f, 0.62f}, {-0.25f, -0.42f}});
    // The box takes away the lower left quarter of the ring; the small box in the return joins the
    // remaining arc to the arrow head.
    float arc = Cut(Ring(p, {0.05f, -0.2f}, 0.5f, 0.13f), Box(p, {-0.5f, -0.6f}, {0.55f, 0.4f}, 0));
    return Union(head, Union(arc, Box(p, {-0.12f, 0.1f}, {0.2f, 0.13f}, 0)));
}

float Exit(P p) {
    float door = Cut(Box(p, {-0.3f, 0}, {0.5f, 0.8f}, 0.08f), Box(p, {-0.3f, 0}, {0.35f, 0.65f}, 0.02f));
    float arrow = Union(Polygon(p, {{0.45f, 0.38f}, {0.9f, 0}, {0.45f, -0.38f}}),
                        Box(p, {0.15f, 0}, {0.35f, 0.12f}, 0));
    // The gap in the door's right side is 0.25 high each way and the arrow's shaft 0.12, which
    // leaves a margin around it. The arrow is added after the cut, or the gap would remove part of
    // it too.
    return Union(Cut(door, Box(p, {0.2f, 0}, {0.2f, 0.25f}, 0)), arrow);
}

float Home(P p) {
    float roof = Polygon(p, {{-0.9f, 0.05f}, {0, 0.85f}, {0.9f, 0.05f}});
    float house = Box(p, {0, -0.4f}, {0.62f, 0.5f}, 0.04f);
    // The doorway reaches y -0.91, just past the house's bottom at -0.9, so it is open below.
    return Cut(Union(roof, house), Box(p, {0, -0.55f}, {0.17f, 0.36f}, 0.04f));
}

float Spinner(P p) {
    float ring = Ring(p, {0, 0}, 0.7f, 0.13f);
    // Three quarters of a ring: the open quarter shows the turn.
    return Cut(ring, Polygon(p, {{0, 0}, {1, 1}, {1, -0.0f}}));
}

float Music(P p) {
    float notes = Union(Circle(p, {-0.45f, -0.55f}, 0.24f), Circle(p, {0.45f, -0.4f}, 0.24f));
    float stems = Union(Segment(p, {-0.24f, -0.55f}, {-0.24f, 0.7f}, 0.07f),
                        Segment(p, {0.66f, -0.4f}, {0.66f, 0.85f}, 0.07f));
    return Union(Union(notes, stems), Segment(p, {-0.24f, 0.7f}, {0.66f, 0.85f}, 0.12f));
}

float Sound(P p) {
    float speaker = Union(Box(p, {-0.6f, 0}, {0.2f, 0.25f}, 0.03f),
                          Polygon(p, {{-0.5f, 0.25f}, {-0.05f, 0.65f}, {-0.05f, -0.65f}, {-0.5f, -0.25f}}));
    float waves = Union(Ring(p, {-0.1f, 0}, 0.45f, 0.07f), Ring(p, {-0.1f, 0}, 0.8f, 0.07f));
    // Only the right half of the rings is kept, then the wedges steeper than 1.3 up for 1 across
    // go, leaving arcs of about 52 degrees either side of the axis.
    waves = Cut(waves, Box(p, {-0.6f, 0}, {0.6f, 1}, 0));
    waves = Cut(waves, Union(Polygon(p, {{0, 0}, {1, 1.3f}, {-1, 1.3f}}),
                             Polygon(p, {{0, 0}, {1, -1.3f}, {-1, -1.3f}})));
    return Union(speaker, waves);
}

float Vibration(P p) {
    float phone = Cut(Box(p, {0, 0}, {0.32f, 0.62f}, 0.1f), Box(p, {0, 0.02f}, {0.22f, 0.45f}, 0.02f));
    float sides = 1e9f;
    for (float s : {-1.0f, 1.0f})
        sides = Union(sides, Union(Segment(p, {s * 0.55f, 0.35f}, {s * 0.55f, -0.35f}, 0.06f),
                                   Segment(p, {s * 0.78f, 0.22f}, {s * 0.78f, -0.22f}, 0.06f)));
    return Union(phone, sides);
}

float SteeringWheel(P p) {
    float rim = Ring(p, {0, 0}, 0.8f, 0.13f);
    float hub = Circle(p, {0, 0}, 0.24f);
    float spokes = Union(Segment(p, {0, 0}, {-0.8f, 0.12f}, 0.1f), Segment(p, {0, 0}, {0.8f, 0.12f}, 0.1f));
    spokes = Union(spokes, Segment(p, {0, 0}, {0, -0.8f}, 0.1f));
    // A mark at the top shows how far the wheel is turned.
    float mark = Box(p, {0, 0.8f}, {0.06f, 0.16f}, 0.02f);
    // Cut last, the mark spans 0.64 to 0.96 and so splits the whole rim, which lies between 0.67
    // and 0.93.
    return Cut(Union(Union(rim, hub), spokes), mark);
}

float Pedal(P p, P half) {
    float pad = Box(p, {0, 0}, half, 0.16f);
    float grooves = 1e9f;
    // Grooves fill the pad from the bottom up: half.y 0.9 gives seven, 0.55 gives four.
    for (float y = -half.y + 0.25f; y < half.y - 0.15f; y += 0.22f)
        grooves = Union(grooves, Box(p, {0, y}, {half.x - 0.14f, 0.045f}, 0.04f));
    return Cut(pad, grooves);
}

using Shape = float (*)(P);

// The table's order is the order of SpriteNames. A null function marks the soft shade, which
// RasterizeSprite computes itself; IsDistanceField must name the same sprite.
const std::vector<std::pair<std::string, Shape>>& Shapes() {
    static const std::vector<std::pair<std::string, Shape>> shapes = {
        {"circle",
         [](P p) {
             return Circle(p, {0, 0}, 0.94f);
         }},
        {"disc_soft", nullptr},
        {"padlock", Padlock},
        {"heart", Heart},
        {"star", Star},
        {"gear", Gear},
        {"shield", Shield},
        {"pause",
         [](P p) {
             return Union(Box(p, {-0.32f, 0}, {0.17f, 0.72f}, 0.07f),
                          Box(p, {0.32f, 0}, {0.17f, 0.72f}, 0.07f));
         }},
        {"play", Play},
        {"film", Film},
        {"check",
         [](P p) {
             return Union(Segment(p, {-0.62f, 0.02f}, {-0.18f, -0.45f}, 0.14f),
                          Segment(p, {-0.18f, -0.45f}, {0.66f, 0.52f}, 0.14f));
         }},
        {"close",
         [](P p) {
             return Union(Segment(p, {-0.6f, -0.6f}, {0.6f, 0.6f}, 0.14f),
                          Segment(p, {-0.6f, 0.6f}, {0.6f, -0.6f}, 0.14f));
         }},
        {"exit", Exit},
        {"back", Back},
        {"home", Home},
        {"spinner", Spinner},
        {"music", Music},
        {"sound", Sound},
        {"vibration", Vibration},
        {"arrow_right", ArrowRight},
        {"arrow_left", [](P p) { return ArrowRight(Rotate(p, 180)); }},
        {"arrow_up", [](P p) { return ArrowRight(Rotate(p, -90)); }},
        {"arrow_down", [](P p) { return ArrowRight(Rotate(p, 90)); }},
        {"steering_wheel", SteeringWheel},
        {"pedal_gas",
         [](P p) {
             return Pedal(p, {0.42f, 0.9f});
         }},
        {"pedal_brake",
         [](P p) {
             return Pedal(p, {0.75f, 0.55f});
         }},
    };
    return shapes;
}

}  // namespace

const std::vector<std::string>& SpriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const auto& [name, shape] : Shapes()) n.push_back(name);
        return n;
    }();
    return names;
}

// `alpha` needs (size - 1) * stride + size bytes; bytes between the rows are left untouched, so
// neighbouring atlas cells survive.
bool RasterizeSprite(const std::string& name, int size, uint8_t* alpha, size_t stride) {
    const auto& shapes = Shapes();
    auto it = std::find_if(shapes.begin(), shapes.end(), [&](const auto& s) { return s.first == name; });
    if (it == shapes.end()) return false;
    // Sprite units per pixel. At size 64 it is 0.03125, so the field runs over 0.25 units each
    // side of an edge and is full or empty beyond that.
    const float pixel = 2.0f / size;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples sit at pixel centres, and y is turned over because row 0 is the top: at size
            // 64 the first pixel is (-0.984, 0.984).
            P p{(x + 0.5f) * pixel - 1, 1 - (y + 0.5f) * pixel};
            float a;
            if (!it->second) {
                // A soft round shade, densest in the middle: blob shadows and particles.
                float r = std::min(Len(p), 1.0f);
                // The clamp on r matters here: past the circle 1 - r * r would be negative, and
                // its fractional power not a number.
                a = std::pow(1 - r * r, 0.7f);
            } else {
                // A distance field: 0.5 on the edge, fading over 8 pixels either side, so the renderer
                // cuts a sharp edge at any size.
                a = std::clamp(0.5f - it->second(p) / (pixel * kSpread * 2), 0.0f, 1.0f);
            }
            // Adding 0.5 rounds to the nearest byte, so a point right on an edge is stored as 128.
            alpha[static_cast<size_t>(y) * stride + static_cast<size_t>(x)] =
                static_cast<uint8_t>(a * 255 + 0.5f);
        }
    return true;
}

}  // namespace kr
