#include "engine/render/ui/gl_ui_quads.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

UiBox Intersect(UiBox a, UiBox b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

// What is left of `a` outside `hole`: up to four boxes (the strips below and above, then beside it).
void Subtract(UiBox a, UiBox hole, std::vector<UiBox>& out) {
    const UiBox cut = Intersect(a, hole);
    if (cut.empty()) {
        out.push_back(a);
        return;
    }
    const UiBox pieces[] = {{a.x0, a.y0, a.x1, cut.y0},
                            {a.x0, cut.y1, a.x1, a.y1},
                            {a.x0, cut.y0, cut.x0, cut.y1},
                            {cut.x1, cut.y0, a.x1, cut.y1}};
    for (const UiBox& p : pieces)
        if (!p.empty()) out.push_back(p);
}

UiBox OnScreen(const UiQuad& q, UiBox local) {
    return {q.centre.x + local.x0, q.centre.y + local.y0, q.centre.x + local.x1, q.centre.y + local.y1};
}

// Whether every corner of a turned shape lies inside `box`.
bool TurnedInside(const UiQuad& q, UiBox box) {
    const float xs[2] = {q.local.x0, q.local.x1}, ys[2] = {q.local.y0, q.local.y1};
    for (float x : xs)
        for (float y : ys) {
            const float sx = q.centre.x + x * q.cs - y * q.sn, sy = q.centre.y + x * q.sn + y * q.cs;
            if (sx < box.x0 || sx > box.x1 || sy < box.y0 || sy > box.y1) return false;
        }
    return true;
}

// The parts of `q` that no box in [begin, end) hides.
std::vector<UiQuad> Uncovered(const UiQuad& q, const std::vector<UiBox>& hiders, size_t begin) {
    std::vector<UiQuad> parts{q};
    for (size_t h = begin; h < hiders.size() && !parts.empty(); ++h) {
        const UiBox& hider = hiders[h];
        if (hider.empty()) continue;
        std::vector<UiQuad> next;
        for (const UiQuad& p : parts) {
            if (p.turned()) {
                if (!TurnedInside(p, hider)) next.push_back(p);
                continue;
            }
            const UiBox local{hider.x0 - p.centre.x, hider.y0 - p.centre.y, hider.x1 - p.centre.x,
                              hider.y1 - p.centre.y};
            std::vector<UiBox> left;
            Subtract(p.local, local, left);
            if (left.size() == 1 && left[0].x0 == p.local.x0 && left[0].x1 == p.local.x1 &&
                left[0].y0 == p.local.y0 && left[0].y1 == p.local.y1)
                next.push_back(p);  // untouched
            else
                for (const UiBox& b : left) next.push_back(p.Part(b));
        }
        parts = std::move(next);
    }
    return parts;
}

// The part's bounds on the screen.
UiBox Bounds(const UiQuad& q) {
    if (!q.turned()) return OnScreen(q, q.local);
    UiBox b{1e30f, 1e30f, -1e30f, -1e30f};
    const float xs[2] = {q.local.x0, q.local.x1}, ys[2] = {q.local.y0, q.local.y1};
    for (float x : xs)
        for (float y : ys) {
            const float sx = q.centre.x + x * q.cs - y * q.sn, sy = q.centre.y + x * q.sn + y * q.cs;
            b = {std::min(b.x0, sx), std::min(b.y0, sy), std::max(b.x1, sx), std::max(b.y1, sy)};
        }
    return b;
}

bool Overlap(UiBox a, UiBox b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

void SplitInside(const UiQuad& q, std::vector<UiQuad>& out) {
    const UiBox inside = Intersect(FullyCovered(q), q.local);
    // A turned shape stays whole: pieces of it would meet along edges that, turned, round to slightly
    // different lines, and a pixel centred on one could fall between them.
    if (q.kind != UiKind::RoundedRect || q.turned() || inside.empty()) {
        out.push_back(q);
        return;
    }
    UiQuad fill = q.Part(inside);
    fill.kind = q.color.a >= 1 ? UiKind::OpaqueFill : UiKind::Fill;
    out.push_back(fill);
    std::vector<UiBox> edge;
    Subtract(q.local, inside, edge);
    for (const UiBox& b : edge) out.push_back(q.Part(b));
}

}  // namespace

std::vector<UiBox> Uncovered(UiBox area, const std::vector<UiBox>& hiders) {
    std::vector<UiBox> left{area}, next;
    for (const UiBox& hider : hiders) {
        if (hider.empty()) continue;
        next.clear();
        for (const UiBox& b : left) Subtract(b, hider, next);
        left.swap(next);
    }
    return left;
}

UiQuad UiQuad::Part(UiBox part) const {
    UiQuad p = *this;
    const float w = local.x1 - local.x0, h = local.y1 - local.y0;
    const float tx0 = w > 0 ? (part.x0 - local.x0) / w : 0, tx1 = w > 0 ? (part.x1 - local.x0) / w : 1;
    const float ty0 = h > 0 ? (part.y0 - local.y0) / h : 0, ty1 = h > 0 ? (part.y1 - local.y0) / h : 1;
    p.local = part;
    p.u0 = Lerp(u0, u1, tx0), p.u1 = Lerp(u0, u1, tx1);
    p.v0 = Lerp(v0, v1, ty0), p.v1 = Lerp(v0, v1, ty1);
    return p;
}

UiBox FullyCovered(const UiQuad& q) {
    if (q.kind != UiKind::RoundedRect) return {};
    // Coverage is 1 where the distance to the outline is at most -soft/2. The distance is convex, so a box
    // whose corners are that far inside is all inside; a corner on the rounding's diagonal is that far in
    // when it sits (radius - soft/2)/sqrt(2) from the rounding's centre.
    const float soft = std::max(q.param, 1.0f), r = q.radius;
    float inset = soft / 2;
    if (r > soft / 2) inset = std::max(inset, r - (r - soft / 2) / std::sqrt(2.0f));
    inset += 0.01f;  // clear of rounding in the shader's sums
    const UiBox b{-q.halfW + inset, -q.halfH + inset, q.halfW - inset, q.halfH - inset};
    return b.empty() ? UiBox{} : b;
}

UiBox OpaqueInside(const UiQuad& q) {
    if (q.color.a < 1 || q.turned()) return {};
    const UiBox inside = Intersect(FullyCovered(q), q.local);
    return inside.empty() ? UiBox{} : OnScreen(q, inside);
}

std::vector<UiQuad> VisibleParts(const std::vector<UiQuad>& quads) {
    // hiders[i]: what quad i hides of everything before it.
    std::vector<UiBox> hiders;
    hiders.reserve(quads.size());
    for (const UiQuad& q : quads) hiders.push_back(OpaqueInside(q));
    std::vector<UiQuad> out;
    out.reserve(quads.size() * 2);
    for (size_t i = 0; i < quads.size(); ++i)
        for (const UiQuad& part : Uncovered(quads[i], hiders, i + 1)) SplitInside(part, out);
    return out;
}

std::vector<std::vector<UiQuad>> DrawRuns(const std::vector<UiQuad>& parts) {
    std::vector<std::vector<UiQuad>> runs;
    std::vector<std::vector<UiBox>> bounds;  // of each run's parts
    for (const UiQuad& q : parts) {
        const UiBox b = Bounds(q);
        size_t into = runs.size();
        for (size_t r = runs.size(); r-- > 0;) {
            if (runs[r].front().kind == q.kind && runs[r].front().texture == q.texture) {
                into = r;
                break;
            }
            if (std::any_of(bounds[r].begin(), bounds[r].end(), [&](UiBox o) { return Overlap(o, b); }))
                break;
        }
        if (into == runs.size()) {
            runs.emplace_back();
            bounds.emplace_back();
        }
        runs[into].push_back(q);
        bounds[into].push_back(b);
    }
    return runs;
}

}  // namespace kr
