#pragma once
// Meshes on the GPU: one vertex array per mesh (positions, normals, texture coordinates, and
// the sub-meshes' indices one after another), uploaded on first use and again whenever the
// mesh's version() moves (the road is refilled in place). Entries whose mesh is gone are
// dropped by collect().

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/mesh.h"
#include "render/gl.h"

namespace sawline {

// Which faces of a mesh may be skipped: for a closed mesh the ones facing away (wound either way
// round), for an open one (a plane, a road strip) none.
enum class FaceCull { none, back, front };

// How a mesh is wound, from its signed volume about its centre: clockwise as seen from outside
// (the cube's convention) culls the back faces; the other way round (the lathe-made primitives)
// culls the front ones; a mesh enclosing under a third of its bounds (a plane, a strip) is
// taken as open and shows both sides, unless it says it is solid (a road slab winding across the
// level fills little of its bounds).
FaceCull cullFor(const Mesh& mesh);

struct GpuMesh {
    struct Range {
        std::uint32_t offset = 0;  // first index
        std::uint32_t count = 0;
    };
    GLuint vertexArray = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    std::vector<Range> submeshes;
    FaceCull cull = FaceCull::none;
    std::uint64_t version = 0;
    std::weak_ptr<Mesh> owner;
};

class MeshCache {
  public:
    MeshCache() = default;
    ~MeshCache();
    MeshCache(const MeshCache&) = delete;
    MeshCache& operator=(const MeshCache&) = delete;

    // The mesh's arrays, current with its version. `bindInstances` runs with the vertex array
    // bound the first time it is made, to set up the per-instance attributes.
    template <class F>
    GpuMesh& get(const std::shared_ptr<Mesh>& mesh, F&& bindInstances) {
        auto [it, fresh] = entries_.try_emplace(mesh.get());
        GpuMesh& g = it->second;
        if (fresh || g.owner.lock() != mesh) {
            release(g);
            g = GpuMesh{};
            glGenVertexArrays(1, &g.vertexArray);
            glGenBuffers(1, &g.vertices);
            glGenBuffers(1, &g.indices);
            glBindVertexArray(g.vertexArray);
            bindInstances();
            g.owner = mesh;
            upload(g, *mesh);
            ++uploads_;
        } else if (g.version != mesh->version()) {
            upload(g, *mesh);
            ++uploads_;
        }
        return g;
    }

    // Forgets meshes that no longer exist.
    void collect();
    std::size_t size() const { return entries_.size(); }
    // Uploads since construction (new meshes and changed ones).
    std::uint64_t uploads() const { return uploads_; }

  private:
    static void upload(GpuMesh& g, const Mesh& mesh);
    static void release(GpuMesh& g);

    std::unordered_map<const Mesh*, GpuMesh> entries_;
    std::uint64_t uploads_ = 0;
};

}  // namespace sawline
