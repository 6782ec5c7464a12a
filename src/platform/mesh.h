#pragma once
// Triangle meshes with sub-meshes (one material each), and the component that holds one.
//
// A mesh is shared: several filters may hold the same mesh, and a mesh built at run time (the
// road) is filled in place. `version()` changes on every edit so colliders and the renderer
// know when to rebuild what they derived from it.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/component.h"
#include "platform/math.h"

namespace sawline {

struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
};

class Mesh {
  public:
    Mesh() = default;
    explicit Mesh(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    std::uint64_t version() const { return version_; }

    void clear();
    void setVertices(std::vector<Vec3> vertices);
    void setUVs(std::vector<Vec2> uvs);
    void setNormals(std::vector<Vec3> normals);
    // Sub-mesh `index` gets these triangle indices (three per triangle); the sub-mesh count
    // grows to fit.
    void setTriangles(std::vector<std::uint32_t> indices, int submesh = 0);
    void setSubmeshCount(int count);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<Vec2>& uvs() const { return uvs_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    int submeshCount() const { return static_cast<int>(submeshes_.size()); }
    const std::vector<std::uint32_t>& triangles(int submesh) const;
    std::size_t triangleCount() const;
    const Bounds& bounds() const { return bounds_; }
    // Whether the mesh's inside never shows (closed where it can be seen, every face wound
    // outward), so a renderer may skip the faces turned away whatever the mesh's shape.
    void setSolid(bool solid) { solid_ = solid; }
    bool solid() const { return solid_; }

    // Normals from the triangles: each vertex gets the normalised sum of the area-weighted
    // normals of the triangles that use it, in every sub-mesh.
    void recalculateNormals();
    void recalculateBounds();

    // Generated primitives, unit sized and centred on the origin (the plane is 10 x 10 in x and
    // z, facing +y; the capsule is 2 tall with radius 0.5, along y).
    static std::shared_ptr<Mesh> cube();
    static std::shared_ptr<Mesh> plane();
    static std::shared_ptr<Mesh> sphere(int segments = 16, int rings = 12);
    static std::shared_ptr<Mesh> cylinder(int segments = 16);
    static std::shared_ptr<Mesh> capsule(int segments = 16, int rings = 8);
    // A primitive by name (one of primitiveNames(): the generated primitives and the game's
    // fixed shapes), a toothed saw blade "saw_blade_N" (mesh_shapes.h), or null.
    static std::shared_ptr<Mesh> primitive(const std::string& name);
    static std::span<const std::string_view> primitiveNames();

  private:
    void touch() { ++version_; }

    std::string name_;
    std::uint64_t version_ = 1;
    std::vector<Vec3> vertices_;
    std::vector<Vec2> uvs_;
    std::vector<Vec3> normals_;
    std::vector<std::vector<std::uint32_t>> submeshes_;
    Bounds bounds_;
    bool solid_ = false;
};

// Holds the mesh that the object's renderer draws and its mesh collider uses. Scene data names a
// primitive: "mesh": "cube".
class MeshFilter : public Component {
  public:
    std::shared_ptr<Mesh> mesh;
};

}  // namespace sawline
