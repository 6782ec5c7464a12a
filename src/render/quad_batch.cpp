/*
 * Turns rectangles and triangles given in element-local pixels into a flat list of vertices, three
 * per triangle, with no index buffer. The batch's transform is applied as each vertex is made, so
 * it must be set before the shapes it should move; changing it later leaves earlier vertices where
 * they are.
 */
#include "render/quad_batch.h"

#include <algorithm>
#include <cmath>

namespace sawline {

std::uint32_t packColor(Vec4 color) {
    auto channel = [](float v) {
        // A NaN or infinite channel becomes 0, as casting a NaN to an integer is undefined. The
        // 0.5 added below rounds to nearest: 0.5 gives 127.5 + 0.5, packed as 128.
        float c = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f;
        return static_cast<std::uint32_t>(c * 255.0f + 0.5f);
    };
    return channel(color.r) | (channel(color.g) << 8) | (channel(color.b) << 16) |
           (channel(color.a) << 24);
}

QuadVertex QuadBatch::vertex(Vec2 local, Vec2 uv, const QuadStyle& style) const {
    QuadVertex v;
    v.position = Vec3(transform_ * Vec4(local, 0.0f, 1.0f));
    v.uv = uv;
    v.color = packColor(style.color);
    v.outlineColor = packColor(style.outlineColor);
    v.outline = style.outline;
    v.weight = style.weight;
    return v;
}

void QuadBatch::rect(Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, const QuadStyle& style) {
    // Written as !(a > b) so that a NaN corner is rejected along with empty and inverted
    // rectangles.
    if (!(max.x > min.x) || !(max.y > min.y)) return;
    QuadVertex bl = vertex(min, {uv0.x, uv1.y}, style);
    QuadVertex tl = vertex({min.x, max.y}, uv0, style);
    QuadVertex tr = vertex(max, {uv1.x, uv0.y}, style);
    QuadVertex br = vertex({max.x, min.y}, uv1, style);
    vertices_.insert(vertices_.end(), {bl, tl, tr, bl, tr, br});
}

void QuadBatch::rect(Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, const QuadStyle& style, Vec2 clipMin,
                     Vec2 clipMax) {
    Vec2 lo = glm::max(min, clipMin);
    Vec2 hi = glm::min(max, clipMax);
    // Passing this test also means max exceeds min on both axes, so u and v below never divide by
    // zero.
    if (!(hi.x > lo.x) || !(hi.y > lo.y)) return;
    // Texture coordinates follow the cut: u runs with x, v runs against y (rows top-down).
    auto u = [&](float x) { return glm::mix(uv0.x, uv1.x, (x - min.x) / (max.x - min.x)); };
    auto v = [&](float y) { return glm::mix(uv1.y, uv0.y, (y - min.y) / (max.y - min.y)); };
    rect(lo, hi, {u(lo.x), v(hi.y)}, {u(hi.x), v(lo.y)}, style);
}

void QuadBatch::triangle(const std::array<Vec2, 3>& points, const std::array<Vec2, 3>& uvs,
                         const QuadStyle& style) {
    for (int i = 0; i < 3; ++i) {
        auto k = static_cast<std::size_t>(i);
        vertices_.push_back(vertex(points[k], uvs[k], style));
    }
}

}  // namespace sawline
