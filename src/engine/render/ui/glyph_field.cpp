#include "engine/render/ui/glyph_field.h"

#include <algorithm>
#include <cmath>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

namespace kr {

namespace {

// The outline's points in field pixels, y down, and per edge stb's precomputed factor: a line's inverse
// length, a curve's inverse squared second difference (0: degenerate).
struct Outline {
    stbtt_vertex* verts = nullptr;
    int count = 0;
    float scaleX = 0, scaleY = 0;
    std::vector<float> precompute;
};

void Precompute(Outline& o) {
    o.precompute.assign(static_cast<size_t>(o.count), 0.0f);
    const float scale_x = o.scaleX, scale_y = o.scaleY;
    stbtt_vertex* verts = o.verts;
    for (int i = 0, j = o.count - 1; i < o.count; j = i++) {
        if (verts[i].type == STBTT_vline) {
            float x0 = verts[i].x * scale_x, y0 = verts[i].y * scale_y;
            float x1 = verts[j].x * scale_x, y1 = verts[j].y * scale_y;
            float dist = (float)STBTT_sqrt((x1 - x0) * (x1 - x0) + (y1 - y0) * (y1 - y0));
            o.precompute[i] = (dist == 0) ? 0.0f : 1.0f / dist;
        } else if (verts[i].type == STBTT_vcurve) {
            float x2 = verts[j].x * scale_x, y2 = verts[j].y * scale_y;
            float x1 = verts[i].cx * scale_x, y1 = verts[i].cy * scale_y;
            float x0 = verts[i].x * scale_x, y0 = verts[i].y * scale_y;
            float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
            float len2 = bx * bx + by * by;
            o.precompute[i] = len2 != 0.0f ? 1.0f / (bx * bx + by * by) : 0.0f;
        }
    }
}

// stb's winding number of the outline round (x, y) in font units, where `y` has been moved off the
// vertices' rows as stb moves it, over only the edges that can cross that row.
int Winding(float x, float y, const std::vector<int>& crossing, stbtt_vertex* verts) {
    float orig[2] = {x, y}, ray[2] = {1, 0};
    int winding = 0;
    for (int i : crossing) {
        if (verts[i].type == STBTT_vline) {
            int x0 = (int)verts[i - 1].x, y0 = (int)verts[i - 1].y;
            int x1 = (int)verts[i].x, y1 = (int)verts[i].y;
            if (y > STBTT_min(y0, y1) && y < STBTT_max(y0, y1) && x > STBTT_min(x0, x1)) {
                float x_inter = (y - y0) / (y1 - y0) * (x1 - x0) + x0;
                if (x_inter < x) winding += (y0 < y1) ? 1 : -1;
            }
            continue;
        }
        int x0 = (int)verts[i - 1].x, y0 = (int)verts[i - 1].y;
        int x1 = (int)verts[i].cx, y1 = (int)verts[i].cy;
        int x2 = (int)verts[i].x, y2 = (int)verts[i].y;
        int ax = STBTT_min(x0, STBTT_min(x1, x2)), ay = STBTT_min(y0, STBTT_min(y1, y2));
        int by = STBTT_max(y0, STBTT_max(y1, y2));
        if (!(y > ay && y < by && x > ax)) continue;
        float q0[2] = {(float)x0, (float)y0}, q1[2] = {(float)x1, (float)y1}, q2[2] = {(float)x2, (float)y2};
        if (equal(q0, q1) || equal(q1, q2)) {
            x0 = (int)verts[i - 1].x, y0 = (int)verts[i - 1].y;
            x1 = (int)verts[i].x, y1 = (int)verts[i].y;
            if (y > STBTT_min(y0, y1) && y < STBTT_max(y0, y1) && x > STBTT_min(x0, x1)) {
                float x_inter = (y - y0) / (y1 - y0) * (x1 - x0) + x0;
                if (x_inter < x) winding += (y0 < y1) ? 1 : -1;
            }
        } else {
            float hits[2][2];
            int num_hits = stbtt__ray_intersect_bezier(orig, ray, q0, q1, q2, hits);
            if (num_hits >= 1 && hits[0][0] < 0) winding += (hits[0][1] < 0 ? -1 : 1);
            if (num_hits >= 2 && hits[1][0] < 0) winding += (hits[1][1] < 0 ? -1 : 1);
        }
    }
    return winding;
}

// stb moves a row that passes (nearly) through a vertex's row a little off it.
float OffVertexRows(float y) {
    float y_frac = (float)STBTT_fmod(y, 1.0f);
    if (y_frac < 0.01f) return y + 0.01f;
    if (y_frac > 0.99f) return y - 0.01f;
    return y;
}

// The edges a row of the field needs, in outline order: those that can cross its row in font units
// (`y`), and those that can come within `reach` of its pixels' centres (`sy`). An edge left out of the
// first adds nothing to any winding; one left out of the second could never be the nearest.
struct RowEdges {
    std::vector<int> crossing, near;
};

void FindRowEdges(const Outline& o, float y, float sy, float reach, RowEdges* row) {
    row->crossing.clear();
    row->near.clear();
    const stbtt_vertex* verts = o.verts;
    // Lines have no box test of their own: a hundredth of a pixel more keeps rounding out of it.
    const float lineReach = reach + 0.01f;
    for (int i = 0; i < o.count; ++i) {
        if (verts[i].type == STBTT_vline) {
            int y0 = (int)verts[i - 1].y, y1 = (int)verts[i].y;
            if (y > STBTT_min(y0, y1) && y < STBTT_max(y0, y1)) row->crossing.push_back(i);
            float fy0 = verts[i].y * o.scaleY, fy1 = verts[i - 1].y * o.scaleY;
            if (o.precompute[i] != 0.0f && sy > STBTT_min(fy0, fy1) - lineReach &&
                sy < STBTT_max(fy0, fy1) + lineReach)
                row->near.push_back(i);
        } else if (verts[i].type == STBTT_vcurve) {
            int y0 = (int)verts[i - 1].y, y1 = (int)verts[i].cy, y2 = (int)verts[i].y;
            if (y > STBTT_min(y0, STBTT_min(y1, y2)) && y < STBTT_max(y0, STBTT_max(y1, y2)))
                row->crossing.push_back(i);
            float fy0 = verts[i].y * o.scaleY, fy2 = verts[i - 1].y * o.scaleY, fy1 = verts[i].cy * o.scaleY;
            // The same test as the curve's own box test, at the farthest it can reach.
            if (sy > STBTT_min(STBTT_min(fy0, fy1), fy2) - reach &&
                sy < STBTT_max(STBTT_max(fy0, fy1), fy2) + reach)
                row->near.push_back(i);
        }
    }
}

// A point of the curve at `t` as a candidate for the nearest distance.
void CurvePoint(float t, float x0, float y0, float x1, float y1, float x2, float y2, float sx, float sy,
                float* min_dist) {
    float it = 1.0f - t;
    float px = it * it * x0 + 2 * t * it * x1 + t * t * x2;
    float py = it * it * y0 + 2 * t * it * y1 + t * t * y2;
    float dist2 = (px - sx) * (px - sx) + (py - sy) * (py - sy);
    if (dist2 < *min_dist * *min_dist) *min_dist = (float)STBTT_sqrt(dist2);
}

void NearLine(const Outline& o, int i, float sx, float sy, float* min_dist) {
    const stbtt_vertex* verts = o.verts;
    float x0 = verts[i].x * o.scaleX, y0 = verts[i].y * o.scaleY;
    float x1 = verts[i - 1].x * o.scaleX, y1 = verts[i - 1].y * o.scaleY;
    float dist, dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
    if (dist2 < *min_dist * *min_dist) *min_dist = (float)STBTT_sqrt(dist2);
    dist = (float)STBTT_fabs((x1 - x0) * (y0 - sy) - (y1 - y0) * (x0 - sx)) * o.precompute[i];
    if (dist < *min_dist) {
        float dx = x1 - x0, dy = y1 - y0;
        float px = x0 - sx, py = y0 - sy;
        float t = -(px * dx + py * dy) / (dx * dx + dy * dy);
        if (t >= 0.0f && t <= 1.0f) *min_dist = dist;
    }
}

void NearCurve(const Outline& o, int i, float sx, float sy, float* min_dist) {
    const stbtt_vertex* verts = o.verts;
    float x0 = verts[i].x * o.scaleX, y0 = verts[i].y * o.scaleY;
    float x2 = verts[i - 1].x * o.scaleX, y2 = verts[i - 1].y * o.scaleY;
    float x1 = verts[i].cx * o.scaleX, y1 = verts[i].cy * o.scaleY;
    float box_x0 = STBTT_min(STBTT_min(x0, x1), x2);
    float box_y0 = STBTT_min(STBTT_min(y0, y1), y2);
    float box_x1 = STBTT_max(STBTT_max(x0, x1), x2);
    float box_y1 = STBTT_max(STBTT_max(y0, y1), y2);
    // A curve lies inside the box of its three points: one farther than the nearest edge so far is skipped.
    if (!(sx > box_x0 - *min_dist && sx < box_x1 + *min_dist && sy > box_y0 - *min_dist &&
          sy < box_y1 + *min_dist))
        return;
    int num = 0;
    float ax = x1 - x0, ay = y1 - y0;
    float bx = x0 - 2 * x1 + x2, by = y0 - 2 * y1 + y2;
    float mx = x0 - sx, my = y0 - sy;
    float res[3] = {0.f, 0.f, 0.f};
    float a_inv = o.precompute[i];
    if (a_inv == 0.0) {  // second degree: the quadratic formula
        float a = 3 * (ax * bx + ay * by);
        float b = 2 * (ax * ax + ay * ay) + (mx * bx + my * by);
        float c = mx * ax + my * ay;
        if (a == 0.0) {  // linear
            if (b != 0.0) res[num++] = -c / b;
        } else {
            float discriminant = b * b - 4 * a * c;
            if (discriminant >= 0) {
                float root = (float)STBTT_sqrt(discriminant);
                res[0] = (-b - root) / (2 * a);
                res[1] = (-b + root) / (2 * a);
                num = 2;
            }
        }
    } else {
        float b = 3 * (ax * bx + ay * by) * a_inv;
        float c = (2 * (ax * ax + ay * ay) + (mx * bx + my * by)) * a_inv;
        float d = (mx * ax + my * ay) * a_inv;
        num = stbtt__solve_cubic(b, c, d, res);
    }
    float dist2 = (x0 - sx) * (x0 - sx) + (y0 - sy) * (y0 - sy);
    if (dist2 < *min_dist * *min_dist) *min_dist = (float)STBTT_sqrt(dist2);
    for (int k = 0; k < num; ++k)
        if (res[k] >= 0.0f && res[k] <= 1.0f) CurvePoint(res[k], x0, y0, x1, y1, x2, y2, sx, sy, min_dist);
}

}  // namespace

GlyphField BakeGlyphField(const stbtt_fontinfo& info, float scale, int glyph, int padding,
                          unsigned char onEdge, float pixelDistScale) {
    GlyphField field;
    if (scale == 0) return field;
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, 0.0f, 0.0f, &ix0, &iy0, &ix1, &iy1);
    if (ix0 == ix1 || iy0 == iy1) return field;
    ix0 -= padding, iy0 -= padding, ix1 += padding, iy1 += padding;
    field.width = ix1 - ix0, field.height = iy1 - iy0;
    field.x0 = ix0, field.y0 = iy0;
    field.distance.resize(static_cast<size_t>(field.width) * field.height);

    Outline o;
    o.scaleX = scale, o.scaleY = -scale;  // y down
    o.count = stbtt_GetGlyphShape(&info, glyph, &o.verts);
    Precompute(o);
    // Past this distance (a pixel more, for rounding) every value is clamped to 0 or 255.
    const float reach =
        std::max(onEdge, static_cast<unsigned char>(255 - onEdge)) / std::fabs(pixelDistScale) + 1;
    RowEdges row;
    for (int y = iy0; y < iy1; ++y) {
        const float sy = (float)y + 0.5f;
        const float fontY = OffVertexRows(sy / o.scaleY);
        FindRowEdges(o, fontY, sy, reach, &row);
        for (int x = ix0; x < ix1; ++x) {
            float min_dist = reach;
            float sx = (float)x + 0.5f;
            for (int i : row.near) {
                if (o.verts[i].type == STBTT_vline)
                    NearLine(o, i, sx, sy, &min_dist);
                else
                    NearCurve(o, i, sx, sy, &min_dist);
            }
            if (Winding(sx / o.scaleX, fontY, row.crossing, o.verts) == 0) min_dist = -min_dist;  // outside
            float val = onEdge + pixelDistScale * min_dist;
            val = val < 0 ? 0 : val > 255 ? 255 : val;
            field.distance[static_cast<size_t>(y - iy0) * field.width + (x - ix0)] = (unsigned char)val;
        }
    }
    STBTT_free(o.verts, info.userdata);
    return field;
}

}  // namespace kr
