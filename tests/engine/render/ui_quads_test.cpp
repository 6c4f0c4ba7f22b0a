// What the UI batch draws of its shapes: a later opaque fill hides what is under it (those parts are not
// drawn at all), nothing else hides anything, a rounded rectangle's inside is a plain fill exactly where
// it is fully covered, and shapes that do not overlap share draw calls while overlapping ones keep their
// order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/ui/gl_ui_quads.h"

namespace kr {
namespace {

// A rounded rectangle of `w` x `h` pixels centred at (x, y), its quad reaching `soft` past each edge.
UiQuad Box(float x, float y, float w, float h, Color c, float radius = 0, float soft = 1) {
    UiQuad q;
    q.kind = UiKind::RoundedRect;
    q.color = c;
    q.centre = {x, y};
    q.halfW = w / 2, q.halfH = h / 2, q.radius = radius, q.param = soft;
    q.local = {-w / 2 - soft, -h / 2 - soft, w / 2 + soft, h / 2 + soft};
    return q;
}

UiQuad Glyph(float x, float y, float side) {
    UiQuad q;
    q.kind = UiKind::DistanceField;
    q.centre = {x, y};
    q.halfW = q.halfH = side / 2;
    q.local = {-side / 2, -side / 2, side / 2, side / 2};
    q.u0 = 0.25f, q.u1 = 0.5f, q.v0 = 0.75f, q.v1 = 0.5f;
    return q;
}

float Area(const UiQuad& q) { return (q.local.x1 - q.local.x0) * (q.local.y1 - q.local.y0); }

// The shader's coverage of a rounded rectangle at a point of its own frame.
float Coverage(const UiQuad& q, float x, float y) {
    const float qx = std::fabs(x) - q.halfW + q.radius, qy = std::fabs(y) - q.halfH + q.radius;
    const float d =
        std::hypot(std::fmax(qx, 0.0f), std::fmax(qy, 0.0f)) + std::fmin(std::fmax(qx, qy), 0.0f) - q.radius;
    return std::clamp(0.5f - d / std::fmax(q.param, 1.0f), 0.0f, 1.0f);
}

const Color kOpaque{0.2f, 0.3f, 0.4f, 1};

TEST(UiQuads, OnlyALaterOpaqueUnturnedFillHidesWhatIsUnderIt) {
    UiQuad turned = Box(100, 100, 200, 200, kOpaque);
    turned.cs = std::cos(0.3f), turned.sn = std::sin(0.3f);
    const struct {
        const char* panel;
        UiQuad over;
        bool hides;
    } cases[] = {
        {"opaque", Box(100, 100, 200, 200, kOpaque), true},
        {"a little see-through", Box(100, 100, 200, 200, {0.2f, 0.3f, 0.4f, 0.96f}), false},
        {"turned", turned, false},
        {"a distance-field image", Glyph(100, 100, 200), false},
    };
    for (const auto& c : cases) {
        const UiQuad glyph = Glyph(100, 100, 40);
        const std::vector<UiQuad> parts = VisibleParts({glyph, c.over});
        const bool glyphDrawn = std::any_of(parts.begin(), parts.end(), [](const UiQuad& p) {
            return p.kind == UiKind::DistanceField && p.halfW == 20;
        });
        EXPECT_EQ(glyphDrawn, !c.hides) << c.panel;
    }
    // Drawn after the panel, the glyph is on top of it and whole.
    const std::vector<UiQuad> after = VisibleParts({Box(100, 100, 200, 200, kOpaque), Glyph(100, 100, 40)});
    ASSERT_EQ(after.back().kind, UiKind::DistanceField);
    EXPECT_EQ(Area(after.back()), 40 * 40);
}

TEST(UiQuads, WhatShowsBesideAnOpaquePanelKeepsItsTextureCoordinates) {
    // A 40 px glyph whose right half lies under a panel: only its left half is drawn, with the left half of
    // its image.
    const UiQuad glyph = Glyph(100, 100, 40);
    const std::vector<UiQuad> parts = VisibleParts({glyph, Box(200, 100, 200, 200, kOpaque)});
    std::vector<UiQuad> shown;
    for (const UiQuad& p : parts)
        if (p.kind == UiKind::DistanceField) shown.push_back(p);
    ASSERT_EQ(shown.size(), 1u);
    // The panel's fully covered inside begins half a pixel (its soft edge) and a hundredth in from x = 100.
    EXPECT_NEAR(shown[0].local.x1, 0.51f, 1e-4f);
    EXPECT_EQ(shown[0].local.x0, -20);
    EXPECT_NEAR(shown[0].u1, 0.25f + 0.25f * (shown[0].local.x1 + 20) / 40, 1e-5f);
    EXPECT_EQ(shown[0].v0, 0.75f);
    EXPECT_EQ(shown[0].v1, 0.5f);
}

TEST(UiQuads, ARoundedRectangleFillsOnlyWhereItIsFullyCovered) {
    const struct { float radius, soft; } cases[] = {{0, 1}, {12, 1}, {30, 16}, {50, 1}, {6, 14}};
    for (const auto& c : cases) {
        const UiQuad box = Box(300, 200, 200, 100, kOpaque, c.radius, c.soft);
        const std::vector<UiQuad> parts = VisibleParts({box});
        float area = 0;
        int fills = 0;
        for (const UiQuad& p : parts) {
            area += Area(p);
            if (p.kind != UiKind::OpaqueFill) continue;
            ++fills;
            for (float x : {p.local.x0, p.local.x1})
                for (float y : {p.local.y0, p.local.y1})
                    EXPECT_EQ(Coverage(box, x, y), 1.0f)
                        << c.radius << " " << c.soft << " at " << x << "," << y;
        }
        EXPECT_EQ(fills, 1) << c.radius << " " << c.soft;
        EXPECT_NEAR(area, Area(box), 0.05f) << "the fill and the edges make up the quad";
    }
    // Turned, its pieces would meet along lines that round apart: it stays one shape.
    UiQuad turned = Box(300, 200, 200, 100, kOpaque, 12);
    turned.cs = std::cos(0.5f), turned.sn = std::sin(0.5f);
    EXPECT_EQ(VisibleParts({turned}).size(), 1u);
}

TEST(UiQuads, ShapesThatDoNotOverlapShareDrawCallsAndOverlappingOnesKeepTheirOrder) {
    const Color seeThrough{1, 1, 1, 0.5f};
    // A row of buttons, each a translucent edge with a label on it: two runs (edges, then labels) however
    // many buttons.
    std::vector<UiQuad> row;
    for (int i = 0; i < 5; ++i) {
        row.push_back(Box(60.0f + i * 120, 50, 100, 40, seeThrough, 0, 6));
        row.push_back(Glyph(60.0f + i * 120, 50, 20));
    }
    std::vector<std::vector<UiQuad>> runs = DrawRuns(VisibleParts(row));
    ASSERT_EQ(runs.back().front().kind, UiKind::DistanceField);
    EXPECT_EQ(runs.back().size(), 5u);
    EXPECT_LE(runs.size(), 3u);
    // Box, glyph, box over the glyph: the second box cannot join the first one's run.
    runs = DrawRuns({Box(50, 50, 10, 10, seeThrough), Glyph(200, 50, 40), Box(200, 50, 10, 10, seeThrough)});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].size(), 1u);
    EXPECT_EQ(runs[2].front().centre.x, 200);
}

// What is left of an area outside some boxes: no overlaps, nothing of a box, everything else (sampled at
// pixel centres), for boxes inside, across an edge, overlapping each other and missing the area.
TEST(UiQuadsTest, UncoveredLeavesExactlyTheAreaOutsideTheBoxes) {
    const UiBox area{0, 0, 64, 32};
    const std::vector<std::vector<UiBox>> cases = {
        {},
        {{10, 8, 30, 20}},
        {{-5, -5, 20, 40}},
        {{10, 8, 30, 20}, {25, 4, 50, 28}},
        {{100, 100, 120, 120}},
        {{-1, -1, 65, 33}},
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::vector<UiBox> left = Uncovered(area, cases[c]);
        for (float y = 0.5f; y < 32; y += 1)
            for (float x = 0.5f; x < 64; x += 1) {
                auto in = [&](const UiBox& b) { return x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1; };
                const bool hidden = std::any_of(cases[c].begin(), cases[c].end(), in);
                const long covering = std::count_if(left.begin(), left.end(), in);
                ASSERT_EQ(covering, hidden ? 0 : 1) << "case " << c << " at " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace kr
