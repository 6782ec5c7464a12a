/*
 * Computes the signed distance from a point to the edge of one of a fixed set of icons.
 * iconDistance() picks an icon function by index; each of these builds its shape from circles,
 * boxes, strokes, arcs and polygons, joined with unite() and cut(). Nothing here keeps state, so
 * calls may come in any order. Distances are in the icons' own units, with y up.
 */
#include "render/icon_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace sawline {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// A name's position here is its icon's index. iconDistance() has its cases in the same order, so a
// new or moved name needs its case moved with it.
constexpr std::string_view kNames[] = {"gear", "sound", "vibrate", "hand", "bolt",     "range",
                                       "saw",  "star",  "retry",   "next", "coin_mark"};

// Distance primitives, negative inside.
float circle(Vec2 p, Vec2 c, float r) {
    return glm::length(p - c) - r;
}

// Rounding shrinks the box by `round` and grows the result back, so `half` remains the outer half
// size. The length term covers points outside, the min term points inside; `round` must not exceed
// the smaller half side.
float box(Vec2 p, Vec2 c, Vec2 half, float round = 0.0f) {
    Vec2 q = glm::abs(p - c) - half + Vec2(round);
    return glm::length(glm::max(q, Vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - round;
}

// A stroke of width 2r from a to b, with round ends.
float segment(Vec2 p, Vec2 a, Vec2 b, float r) {
    Vec2 pa = p - a, ba = b - a;
    // h is the nearest point's place along the stroke, held to 0..1 so that the ends come out
    // round. a and b must differ, or this divides zero by zero.
    float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Any simple polygon, its corners in order.
template <std::size_t N>
float polygon(Vec2 p, const std::array<Vec2, N>& v) {
    // d stays a squared distance until the end, so one square root serves all the edges.
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.0f;
    for (std::size_t i = 0, j = N - 1; i < N; j = i, ++i) {
        Vec2 e = v[j] - v[i];
        Vec2 w = p - v[i];
        Vec2 b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.0f, 1.0f);
        d = std::min(d, glm::dot(b, b));
        // An edge flips the sign when it crosses the level of p on one given side of it; an odd
        // number of flips means p is inside. Testing >= at one end and < at the other counts a
        // corner level with p only once. Either winding works.
        bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// A ring of radius r and half-thickness t, kept where the angle from +x is within `half`
// radians of `towards`.
float arc(Vec2 p, float r, float t, float towards, float half) {
    float ring = std::abs(glm::length(p) - r) - t;
    float a = std::atan2(p.y, p.x) - towards;
    // Brings the difference into -pi..pi, so that an arc may lie across the seam where atan2
    // jumps.
    a = std::remainder(a, 2.0f * kPi);
    float beyond = (std::abs(a) - half) * r;  // arc length past the end, roughly
    return std::max(ring, beyond);
}

float unite(float a, float b) {
    return std::min(a, b);
}
float cut(float a, float b) {
    return std::max(a, -b);
}

// A regular star or saw outline: `points` tips at radius `outer`, hollows at `inner`.
template <std::size_t N>
std::array<Vec2, N> starPoints(float outer, float inner, float turn, float lean) {
    std::array<Vec2, N> v{};
    const std::size_t points = N / 2;
    for (std::size_t i = 0; i < N; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        float a = turn + 2.0f * kPi * static_cast<float>(i) / static_cast<float>(N);
        // Only the tips lean, by a share of the tip spacing. For saw(), 10 tips stand 36 degrees
        // apart and 0.25 moves each by 9, leaving 27 degrees to the hollow behind and 9 to the one
        // ahead.
        if (i % 2 == 0) a += lean * 2.0f * kPi / static_cast<float>(points);
        v[i] = Vec2(r * std::cos(a), r * std::sin(a));
    }
    return v;
}

float gear(Vec2 p) {
    float d = circle(p, Vec2(0.0f), 0.62f);
    for (int i = 0; i < 8; ++i) {
        float a = 2.0f * kPi * static_cast<float>(i) / 8.0f;
        Vec2 dir(std::cos(a), std::sin(a));
        // A tooth is a box turned to point outward.
        Vec2 local(glm::dot(p, dir), glm::dot(p, Vec2(-dir.y, dir.x)));
        // The tooth reaches from 0.52 to 0.92 along its direction, so its root is buried in the
        // 0.62 body and no gap shows.
        d = unite(d, box(local, Vec2(0.72f, 0.0f), Vec2(0.2f, 0.15f), 0.04f));
    }
    return cut(d, circle(p, Vec2(0.0f), 0.27f));
}

float sound(Vec2 p) {
    float body = box(p, Vec2(-0.6f, 0.0f), Vec2(0.18f, 0.24f), 0.03f);
    std::array<Vec2, 4> cone{Vec2(-0.46f, -0.24f), Vec2(-0.02f, -0.62f), Vec2(-0.02f, 0.62f),
                             Vec2(-0.46f, 0.24f)};
    float d = unite(body, polygon(p, cone));
    Vec2 q = p - Vec2(-0.02f, 0.0f);
    d = unite(d, arc(q, 0.4f, 0.075f, 0.0f, 0.85f));
    d = unite(d, arc(q, 0.72f, 0.075f, 0.0f, 0.8f));
    return d;
}

float vibrate(Vec2 p) {
    float phone = cut(box(p, Vec2(0.0f), Vec2(0.3f, 0.62f), 0.12f),
                      box(p, Vec2(0.0f, 0.04f), Vec2(0.19f, 0.44f), 0.03f));
    float d = phone;
    for (float side : {-1.0f, 1.0f}) {
        for (float x : {0.52f, 0.74f}) {
            float sx = side * x;
            float h = x < 0.6f ? 0.34f : 0.22f;
            d = unite(d, segment(p, Vec2(sx, -h), Vec2(sx + side * 0.07f, 0.0f), 0.055f));
            d = unite(d, segment(p, Vec2(sx + side * 0.07f, 0.0f), Vec2(sx, h), 0.055f));
        }
    }
    return d;
}

float hand(Vec2 p) {
    float finger = segment(p, Vec2(-0.02f, -0.1f), Vec2(-0.02f, 0.8f), 0.15f);
    float palm = box(p, Vec2(0.08f, -0.42f), Vec2(0.36f, 0.36f), 0.2f);
    float thumb = segment(p, Vec2(-0.24f, -0.38f), Vec2(-0.58f, -0.04f), 0.13f);
    float knuckles = unite(segment(p, Vec2(0.2f, -0.05f), Vec2(0.2f, 0.12f), 0.12f),
                           segment(p, Vec2(0.38f, -0.1f), Vec2(0.38f, 0.04f), 0.11f));
    return unite(unite(finger, palm), unite(thumb, knuckles));
}

float bolt(Vec2 p) {
    std::array<Vec2, 6> v{Vec2(0.18f, 0.95f),  Vec2(-0.52f, -0.08f), Vec2(-0.04f, -0.08f),
                          Vec2(-0.2f, -0.95f), Vec2(0.52f, 0.16f),   Vec2(0.04f, 0.16f)};
    return polygon(p, v);
}

float range(Vec2 p) {
    float r = glm::length(p);
    float rings = unite(std::abs(r - 0.78f) - 0.1f, std::abs(r - 0.44f) - 0.1f);
    float d = unite(rings, circle(p, Vec2(0.0f), 0.15f));
    return d;
}

float saw(Vec2 p) {
    auto v = starPoints<20>(0.92f, 0.66f, 0.0f, 0.25f);
    return cut(polygon(p, v), circle(p, Vec2(0.0f), 0.22f));
}

float star(Vec2 p) {
    auto v = starPoints<10>(0.95f, 0.42f, kPi / 2.0f, 0.0f);
    // The top tip reaches 0.95 up but the lower ones only about 0.77 down, so moving the star down
    // a little brings it nearer the middle.
    return polygon(p - Vec2(0.0f, -0.04f), v);
}

float retry(Vec2 p) {
    // Most of a ring, open at the top right, with an arrowhead at its upper end.
    float ring = arc(p, 0.58f, 0.12f, -kPi * 0.35f, kPi * 0.8f);
    std::array<Vec2, 3> head{Vec2(0.3f, 0.95f), Vec2(0.12f, 0.28f), Vec2(0.78f, 0.5f)};
    return unite(ring, polygon(p, head));
}

float next(Vec2 p) {
    std::array<Vec2, 7> v{Vec2(-0.75f, -0.18f), Vec2(0.1f, -0.18f), Vec2(0.1f, -0.55f),
                          Vec2(0.8f, 0.0f),     Vec2(0.1f, 0.55f),  Vec2(0.1f, 0.18f),
                          Vec2(-0.75f, 0.18f)};
    return polygon(p, v);
}

float coinMark(Vec2 p) {
    // A star inside a thin ring.
    float ring = std::abs(glm::length(p) - 0.86f) - 0.06f;
    auto v = starPoints<10>(0.62f, 0.27f, kPi / 2.0f, 0.0f);
    return unite(ring, polygon(p - Vec2(0.0f, -0.03f), v));
}

}  // namespace

std::span<const std::string_view> iconNames() {
    return kNames;
}

float iconDistance(std::size_t index, Vec2 p) {
    switch (index) {
        case 0:
            return gear(p);
        case 1:
            return sound(p);
        case 2:
            return vibrate(p);
        case 3:
            return hand(p);
        case 4:
            return bolt(p);
        case 5:
            return range(p);
        case 6:
            return saw(p);
        case 7:
            return star(p);
        case 8:
            return retry(p);
        case 9:
            return next(p);
        case 10:
            return coinMark(p);
        default:
            // Positive means outside, so an index past the last icon gives an empty picture.
            return 1.0f;
    }
}

}  // namespace sawline
