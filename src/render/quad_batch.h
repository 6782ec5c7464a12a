#pragma once
// Textured triangles for the overlay and the world-space labels: every vertex samples the glyph
// atlas (glyph distance fields, the white block, the disc) and carries its fill colour and an
// outline. One batch is one draw call.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/math.h"

namespace sawline {

// RGBA8 packed for a normalised vertex attribute (red in the lowest byte).
std::uint32_t packColor(Vec4 color);

struct QuadVertex {
    Vec3 position{0.0f};  // screen pixels (overlay) or world units (labels)
    Vec2 uv{0.0f};
    std::uint32_t color = 0;
    std::uint32_t outlineColor = 0;
    float outline = 0.0f;  // outline width in distance-field units; 0 for none
    float weight = 0.0f;   // how far the fill grows past the shape's edge, same units
};

struct QuadStyle {
    Vec4 color{1.0f};
    Vec4 outlineColor{0.0f};
    float outline = 0.0f;
    float weight = 0.0f;
};

class QuadBatch {
  public:
    // Element-local pixels go through `transform` (z = 0, w = 1) to the batch's space.
    void setTransform(const Mat4& transform) { transform_ = transform; }
    const Mat4& transform() const { return transform_; }

    // An axis-aligned rectangle in element-local pixels with its texture corners (uv0 at the
    // top-left, uv1 at the bottom-right), cut to `clip` (min, max) when one is given.
    void rect(Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, const QuadStyle& style);
    void rect(Vec2 min, Vec2 max, Vec2 uv0, Vec2 uv1, const QuadStyle& style, Vec2 clipMin,
              Vec2 clipMax);
    // A triangle in element-local pixels with one texture coordinate per corner.
    void triangle(const std::array<Vec2, 3>& points, const std::array<Vec2, 3>& uvs,
                  const QuadStyle& style);

    const std::vector<QuadVertex>& vertices() const { return vertices_; }
    bool empty() const { return vertices_.empty(); }
    void clear() { vertices_.clear(); }

  private:
    QuadVertex vertex(Vec2 local, Vec2 uv, const QuadStyle& style) const;

    Mat4 transform_{1.0f};
    std::vector<QuadVertex> vertices_;
};

}  // namespace sawline
