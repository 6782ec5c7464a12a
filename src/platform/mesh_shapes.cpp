/*
 * Builds closed, flat shaded shapes and finds them by name. Each shape passes its faces to a
 * FlatBuilder, which winds every triangle to face outward, gives it three vertices of its own and
 * stores the face normal on them. Its finish() then moves the arrays into a mesh, so the normals
 * need no recalculation. shapeMesh() picks the shape for a name, and Mesh::primitive() falls back
 * on it for names it does not build itself.
 */
#include "platform/mesh_shapes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/mesh.h"

namespace sawline {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Triangles with their own vertices and face normal, wound like the cube (the outward normal is
// cross(b - a, c - a)).
class FlatBuilder {
  public:
    // The centre must lie on the inner side of each face given to triangle() or quad(), or that
    // face is turned inward. facing() does not use it.
    explicit FlatBuilder(const Vec3& centre) : centre_(centre) {}

    // A triangle turned so that it faces away from the shape's centre.
    void triangle(Vec3 a, Vec3 b, Vec3 c) { facing(a, b, c, (a + b + c) / 3.0f - centre_); }
    // A triangle turned to face `outward`.
    void facing(Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
        Vec3 n = glm::cross(b - a, c - a);
        // Swapping two corners reverses the winding and so the sign of the cross product, which is
        // why n is negated and not computed again.
        if (glm::dot(n, outward) < 0.0f) {
            std::swap(b, c);
            n = -n;
        }
        float len = glm::length(n);
        // Drops triangles with no area before anything is stored; the negated test also catches a
        // NaN length.
        if (!(len > 1e-12f)) return;
        n /= len;
        auto base = static_cast<std::uint32_t>(vertices_.size());
        for (const Vec3& p : {a, b, c}) {
            vertices_.push_back(p);
            normals_.push_back(n);
            // Projects the UVs straight down y, so x or z from -0.5 to 0.5 maps to 0 to 1.
            uvs_.emplace_back(p.x + 0.5f, p.z + 0.5f);
        }
        indices_.insert(indices_.end(), {base, base + 1, base + 2});
    }
    // Corners must follow the outline, but either way round will do, since each half is turned on
    // its own.
    void quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }

    std::shared_ptr<Mesh> finish(std::string name) {
        auto m = std::make_shared<Mesh>(std::move(name));
        m->setVertices(std::move(vertices_));
        m->setNormals(std::move(normals_));
        m->setUVs(std::move(uvs_));
        m->setTriangles(std::move(indices_));
        m->recalculateBounds();
        m->setSolid(true);
        return m;
    }

  private:
    Vec3 centre_;
    std::vector<Vec3> vertices_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<std::uint32_t> indices_;
};

// A box whose cross-section (half sizes in x and z) changes linearly from `lower` at y0 to
// `upper` at y1.
std::shared_ptr<Mesh> taperedBox(std::string name, Vec2 lower, Vec2 upper, float y0, float y1) {
    FlatBuilder b(Vec3(0.0f, (y0 + y1) * 0.5f, 0.0f));
    auto ring = [](Vec2 half, float y) {
        return std::array<Vec3, 4>{Vec3(-half.x, y, -half.y), Vec3(half.x, y, -half.y),
                                   Vec3(half.x, y, half.y), Vec3(-half.x, y, half.y)};
    };
    auto lo = ring(lower, y0);
    auto hi = ring(upper, y1);
    // Both rings list their corners in the same order, so wall i spans corners i and i + 1, and
    // the last wall wraps from 3 to 0.
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        b.quad(lo[i], lo[j], hi[j], hi[i]);
    }
    b.quad(lo[0], lo[1], lo[2], lo[3]);
    b.quad(hi[0], hi[1], hi[2], hi[3]);
    return b.finish(std::move(name));
}

}  // namespace

std::shared_ptr<Mesh> sawBladeMesh(int teeth) {
    // The mesh name uses the clamped count, so a request for 3 teeth gives "saw_blade_6".
    teeth = std::clamp(teeth, kMinSawTeeth, kMaxSawTeeth);
    const float tip = 0.5f, root = 0.39f, h = 0.5f;
    const float step = kTwoPi / static_cast<float>(teeth);
    // The rim: a root and a tip per tooth, the tip leaning 3/4 of a tooth ahead.
    std::vector<Vec2> rim;
    for (int i = 0; i < teeth; ++i) {
        float a = static_cast<float>(i) * step;
        rim.emplace_back(root * std::cos(a), root * std::sin(a));
        // With 12 teeth a step is 30 degrees: the root is at 0, the tip at 22.5 and the next root
        // at 30, so the edge rises over 22.5 degrees and drops over 7.5.
        float t = a + 0.75f * step;
        rim.emplace_back(tip * std::cos(t), tip * std::sin(t));
    }
    FlatBuilder b(Vec3(0.0f));
    const std::size_t n = rim.size();
    for (std::size_t i = 0; i < n; ++i) {
        Vec2 p = rim[i], q = rim[(i + 1) % n];
        Vec3 pt(p.x, h, p.y), qt(q.x, h, q.y), pb(p.x, -h, p.y), qb(q.x, -h, q.y);
        b.facing(Vec3(0.0f, h, 0.0f), pt, qt, kUp);
        b.facing(Vec3(0.0f, -h, 0.0f), pb, qb, -kUp);
        // The rim's angles only increase, so the direction from the axis to an edge's midpoint
        // lies on the outer side of that wall.
        Vec2 mid = (p + q) * 0.5f;
        Vec3 out(mid.x, 0.0f, mid.y);
        b.facing(pb, qb, qt, out);
        b.facing(pb, qt, pt, out);
    }
    return b.finish("saw_blade_" + std::to_string(teeth));
}

std::shared_ptr<Mesh> limbMesh() {
    return taperedBox("limb", Vec2(0.38f), Vec2(0.5f), -1.0f, 0.0f);
}

std::shared_ptr<Mesh> torsoMesh() {
    return taperedBox("torso", Vec2(0.4f, 0.3f), Vec2(0.5f, 0.34f), 0.0f, 1.0f);
}

std::shared_ptr<Mesh> gemMesh() {
    FlatBuilder b(Vec3(0.0f));
    const int sides = 8;
    Vec3 top(0.0f, 0.5f, 0.0f), bottom(0.0f, -0.5f, 0.0f);
    for (int i = 0; i < sides; ++i) {
        float a0 = kTwoPi * static_cast<float>(i) / sides;
        float a1 = kTwoPi * static_cast<float>(i + 1) / sides;
        // The widest ring sits at 0.1, above the middle, so the upper pyramid is 0.4 tall and the
        // lower one 0.6.
        Vec3 p(0.5f * std::cos(a0), 0.1f, 0.5f * std::sin(a0));
        Vec3 q(0.5f * std::cos(a1), 0.1f, 0.5f * std::sin(a1));
        b.triangle(top, p, q);
        b.triangle(bottom, p, q);
    }
    return b.finish("gem");
}

std::shared_ptr<Mesh> shapeMesh(const std::string& name) {
    if (name == "limb") return limbMesh();
    if (name == "torso") return torsoMesh();
    if (name == "gem") return gemMesh();
    constexpr std::string_view kSaw = "saw_blade_";
    if (name.starts_with(kSaw)) {
        int teeth = 0;
        const char* first = name.data() + kSaw.size();
        const char* last = name.data() + name.size();
        // Parsing must use up the whole rest of the name: "saw_blade_12x" stops at the x and gives
        // null, as does "saw_blade_" with no digits.
        auto [end, ec] = std::from_chars(first, last, teeth);
        // Written plainly ("saw_blade_12", not "saw_blade_012"), so the name round-trips.
        if (ec == std::errc() && end == last && teeth >= kMinSawTeeth && teeth <= kMaxSawTeeth &&
            name == std::string(kSaw) + std::to_string(teeth))
            return sawBladeMesh(teeth);
    }
    return nullptr;
}

}  // namespace sawline
