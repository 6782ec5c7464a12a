/*
 * Holds triangle geometry and generates the basic primitives. Each setter replaces one part of the
 * mesh and raises the version, leaving the other parts as they were, so normals and bounds go
 * stale until they are recalculated. The primitives first gather vertices, UVs and indices in
 * local arrays, the flat ones through quad() and the round ones through lathe(). Both routes end
 * in finish(), which moves the arrays into the mesh and then derives normals and bounds from them.
 */
#include "platform/mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/mesh_shapes.h"

namespace sawline {

// The name and the solid flag survive, and the version goes up instead of back to 1, so a holder
// that remembers the old number still sees a change.
void Mesh::clear() {
    vertices_.clear();
    uvs_.clear();
    normals_.clear();
    submeshes_.clear();
    bounds_ = Bounds{};
    touch();
}

void Mesh::setVertices(std::vector<Vec3> vertices) {
    vertices_ = std::move(vertices);
    touch();
}

void Mesh::setUVs(std::vector<Vec2> uvs) {
    uvs_ = std::move(uvs);
    touch();
}

void Mesh::setNormals(std::vector<Vec3> normals) {
    normals_ = std::move(normals);
    touch();
}

void Mesh::setSubmeshCount(int count) {
    submeshes_.resize(static_cast<std::size_t>(std::max(count, 0)));
    touch();
}

// A negative sub-mesh is ignored without a version change. On a mesh with none, sub-mesh 2 creates
// three, with 0 and 1 empty. Indices are not checked against the vertices here.
void Mesh::setTriangles(std::vector<std::uint32_t> indices, int submesh) {
    if (submesh < 0) return;
    if (static_cast<std::size_t>(submesh) >= submeshes_.size())
        submeshes_.resize(static_cast<std::size_t>(submesh) + 1);
    submeshes_[static_cast<std::size_t>(submesh)] = std::move(indices);
    touch();
}

const std::vector<std::uint32_t>& Mesh::triangles(int submesh) const {
    static const std::vector<std::uint32_t> none;
    if (submesh < 0 || static_cast<std::size_t>(submesh) >= submeshes_.size()) return none;
    return submeshes_[static_cast<std::size_t>(submesh)];
}

std::size_t Mesh::triangleCount() const {
    std::size_t n = 0;
    // Divided per sub-mesh, so leftover indices don't join up across two of them: lists of 4 and 5
    // indices give 1 + 1 triangles, not 3.
    for (const auto& s : submeshes_)
        n += s.size() / 3;
    return n;
}

void Mesh::recalculateNormals() {
    std::vector<Vec3> normals(vertices_.size(), Vec3(0.0f));
    for (const auto& sub : submeshes_) {
        for (std::size_t i = 0; i + 2 < sub.size(); i += 3) {
            std::uint32_t a = sub[i], b = sub[i + 1], c = sub[i + 2];
            if (a >= vertices_.size() || b >= vertices_.size() || c >= vertices_.size()) continue;
            // Clockwise winding seen from the front, as the game's meshes are built.
            Vec3 n = glm::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is left unnormalised because its length, twice the triangle's
            // area, does the weighting: a right angle with legs of 1 adds length 1, one with legs
            // of 2 adds length 4.
            normals[a] += n;
            normals[b] += n;
            normals[c] += n;
        }
    }
    for (Vec3& n : normals) {
        float len = glm::length(n);
        // Unused vertices, and those whose normals cancel out, get a zero normal instead of a
        // division by zero.
        n = len > 1e-12f ? n / len : Vec3(0.0f);
    }
    normals_ = std::move(normals);
    touch();
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds{};
    } else {
        // Starting from a real vertex keeps the origin out of the box: x values from 1 to 5 give
        // centre 3 and extent 2.
        Vec3 lo = vertices_.front(), hi = vertices_.front();
        for (const Vec3& v : vertices_) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        bounds_.center = (lo + hi) * 0.5f;
        bounds_.extents = (hi - lo) * 0.5f;
    }
    touch();
}

namespace {

// Appends a quad a-b-c-d (in order around its face, front seen with a, b, c clockwise).
void quad(std::vector<Vec3>& v, std::vector<Vec2>& uv, std::vector<std::uint32_t>& t, Vec3 a,
          Vec3 b, Vec3 c, Vec3 d) {
    // Taken before the insert, so the indices point at the new corners: the second quad of a mesh
    // starts at 4 and adds 4, 5, 6 and 4, 6, 7.
    auto base = static_cast<std::uint32_t>(v.size());
    v.insert(v.end(), {a, b, c, d});
    uv.insert(uv.end(), {Vec2(0, 0), Vec2(0, 1), Vec2(1, 1), Vec2(1, 0)});
    t.insert(t.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

std::shared_ptr<Mesh> finish(std::shared_ptr<Mesh> m, std::vector<Vec3> v, std::vector<Vec2> uv,
                             std::vector<std::uint32_t> t) {
    m->setVertices(std::move(v));
    m->setUVs(std::move(uv));
    m->setTriangles(std::move(t));
    m->recalculateNormals();
    m->recalculateBounds();
    return m;
}

// A surface of revolution about y: profile points (radius, height) from bottom to top.
std::shared_ptr<Mesh> lathe(std::string name, const std::vector<Vec2>& profile, int segments) {
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;
    segments = std::max(segments, 3);
    auto rings = static_cast<std::uint32_t>(profile.size());
    // One extra column repeats the first at the seam, so u reaches 1 there and does not jump back
    // to 0: 16 segments need 17 columns.
    auto cols = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < rings; ++r) {
        for (std::uint32_t s = 0; s < cols; ++s) {
            float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(s) /
                      static_cast<float>(segments);
            v.emplace_back(profile[r].x * std::sin(a), profile[r].y, profile[r].x * std::cos(a));
            uv.emplace_back(static_cast<float>(s) / static_cast<float>(segments),
                            static_cast<float>(r) / static_cast<float>(rings - 1));
        }
    }
    for (std::uint32_t r = 0; r + 1 < rings; ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            std::uint32_t a = r * cols + s, b = (r + 1) * cols + s;
            t.insert(t.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    }
    return finish(std::make_shared<Mesh>(std::move(name)), std::move(v), std::move(uv),
                  std::move(t));
}

}  // namespace

std::shared_ptr<Mesh> Mesh::cube() {
    // Faces share no corners, which makes 24 vertices, so the recalculated normals stay flat on
    // each face.
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;
    const float h = 0.5f;
    // +z, -z, +x, -x, +y, -y faces.
    quad(v, uv, t, {h, -h, h}, {h, h, h}, {-h, h, h}, {-h, -h, h});
    quad(v, uv, t, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {h, -h, -h});
    quad(v, uv, t, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h});
    quad(v, uv, t, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h});
    quad(v, uv, t, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h});
    quad(v, uv, t, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h});
    return finish(std::make_shared<Mesh>("cube"), std::move(v), std::move(uv), std::move(t));
}

std::shared_ptr<Mesh> Mesh::plane() {
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<std::uint32_t> t;
    quad(v, uv, t, {-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5});
    return finish(std::make_shared<Mesh>("plane"), std::move(v), std::move(uv), std::move(t));
}

std::shared_ptr<Mesh> Mesh::sphere(int segments, int rings) {
    std::vector<Vec2> profile;
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {
        // Angles run from -90 to 90 degrees, pole to pole; with 12 rings, r = 6 gives 0, the
        // equator at radius 0.5.
        float a =
            std::numbers::pi_v<float> * (static_cast<float>(r) / static_cast<float>(rings) - 0.5f);
        profile.emplace_back(0.5f * std::cos(a), 0.5f * std::sin(a));
    }
    return lathe("sphere", profile, segments);
}

std::shared_ptr<Mesh> Mesh::cylinder(int segments) {
    return lathe("cylinder", {{0.0f, -1.0f}, {0.5f, -1.0f}, {0.5f, 1.0f}, {0.0f, 1.0f}}, segments);
}

std::shared_ptr<Mesh> Mesh::capsule(int segments, int rings) {
    std::vector<Vec2> profile;
    rings = std::max(rings, 2);
    for (int r = 0; r <= rings; ++r) {  // bottom hemisphere
        float a = std::numbers::pi_v<float> * 0.5f *
                  (static_cast<float>(r) / static_cast<float>(rings) - 1.0f);
        profile.emplace_back(0.5f * std::cos(a), -0.5f + 0.5f * std::sin(a));
    }
    // Starts again at the equator, so the lathe joins the ring at -0.5 to the one at 0.5, and that
    // strip is the straight wall.
    for (int r = 0; r <= rings; ++r) {  // top hemisphere
        float a =
            std::numbers::pi_v<float> * 0.5f * static_cast<float>(r) / static_cast<float>(rings);
        profile.emplace_back(0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a));
    }
    return lathe("capsule", profile, segments);
}

std::span<const std::string_view> Mesh::primitiveNames() {
    // The codec builds its error text and schema from this list, so a name added here must also be
    // handled by primitive() or shapeMesh().
    static constexpr std::string_view names[] = {"cube",    "plane", "sphere", "cylinder",
                                                 "capsule", "limb",  "torso",  "gem"};
    return names;
}

// Builds a new mesh on every successful call; sharing one is up to the caller.
std::shared_ptr<Mesh> Mesh::primitive(const std::string& name) {
    if (name == "cube") return cube();
    if (name == "plane") return plane();
    if (name == "sphere") return sphere();
    if (name == "cylinder") return cylinder();
    if (name == "capsule") return capsule();
    return shapeMesh(name);
}

}  // namespace sawline
