/*
 * Copies meshes into GL buffers, decides which of their faces can be culled, and deletes the
 * buffers again. get() calls upload() for a new or changed mesh, and upload() refills the buffers
 * the entry already owns and records the version it copied. Entries are keyed by mesh address but
 * hold only a weak reference, so the cache does not keep a mesh alive. GL calls are made
 * throughout, so the context must be current, also on destruction.
 */
#include "render/mesh_cache.h"

#include <cmath>

namespace sawline {

namespace {

// Interleaved vertex as the buffer holds it; upload() describes this layout to GL as attributes 0,
// 1 and 2, so a changed field needs its attribute call changed too.
struct PackedVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

}  // namespace

FaceCull cullFor(const Mesh& mesh) {
    const auto& v = mesh.vertices();
    const Vec3 centre = mesh.bounds().center;
    double volume = 0.0;  // six times the signed volume
    for (int s = 0; s < mesh.submeshCount(); ++s) {
        const auto& t = mesh.triangles(s);
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            if (t[i] >= v.size() || t[i + 1] >= v.size() || t[i + 2] >= v.size()) continue;
            Vec3 a = v[t[i]] - centre, b = v[t[i + 1]] - centre, c = v[t[i + 2]] - centre;
            // Six times the signed volume of the tetrahedron from the centre to this triangle.
            // Winding sets the sign, so consistently wound faces add up on a closed mesh.
            volume += static_cast<double>(glm::dot(a, glm::cross(b - a, c - a)));
        }
    }
    Vec3 size = mesh.bounds().extents * 2.0f;
    double box = static_cast<double>(size.x) * size.y * size.z;
    // A unit cube sums to 6, giving volume 1 against a box of 1: closed. A cone fills only about
    // 0.26 of its box and counts as open unless marked solid.
    bool closed = mesh.solid() || (box > 0.0 && std::abs(volume) / 6.0 >= box / 3.0);
    if (!closed || volume == 0.0) return FaceCull::none;
    return volume > 0.0 ? FaceCull::back : FaceCull::front;
}

MeshCache::~MeshCache() {
    for (auto& [mesh, g] : entries_)
        release(g);
}

// Zero names are skipped and all are zeroed afterwards, so get() can call this on a fresh entry
// and a second call does nothing.
void MeshCache::release(GpuMesh& g) {
    if (g.vertexArray) glDeleteVertexArrays(1, &g.vertexArray);
    if (g.vertices) glDeleteBuffers(1, &g.vertices);
    if (g.indices) glDeleteBuffers(1, &g.indices);
    g.vertexArray = g.vertices = g.indices = 0;
}

void MeshCache::upload(GpuMesh& g, const Mesh& mesh) {
    const auto& positions = mesh.vertices();
    const auto& normals = mesh.normals();
    const auto& uvs = mesh.uvs();
    std::vector<PackedVertex> packed(positions.size());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        packed[i].position = positions[i];
        // Missing normals light as facing up; missing texture coordinates sample one texel.
        packed[i].normal = i < normals.size() ? normals[i] : kUp;
        packed[i].uv = i < uvs.size() ? uvs[i] : Vec2(0.0f);
    }
    std::vector<std::uint32_t> indices;
    g.submeshes.assign(static_cast<std::size_t>(mesh.submeshCount()), {});
    for (int s = 0; s < mesh.submeshCount(); ++s) {
        const auto& tris = mesh.triangles(s);
        GpuMesh::Range& r = g.submeshes[static_cast<std::size_t>(s)];
        // Counted in indices, not bytes: sub-meshes of 6 and 3 kept indices get offsets 0 and 6.
        r.offset = static_cast<std::uint32_t>(indices.size());
        // Indices past the vertices would read outside the buffer: a triangle using one is
        // left out.
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            if (tris[i] >= positions.size() || tris[i + 1] >= positions.size() ||
                tris[i + 2] >= positions.size())
                continue;
            indices.insert(indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
        }
        r.count = static_cast<std::uint32_t>(indices.size()) - r.offset;
    }

    // The vertex array must be bound first, because it records both the attribute pointers and the
    // index buffer binding made below.
    glBindVertexArray(g.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, g.vertices);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                 packed.data(), GL_STATIC_DRAW);
    auto stride = static_cast<GLsizei>(sizeof(PackedVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(PackedVertex, uv)));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.indices);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    g.cull = cullFor(mesh);
    g.version = mesh.version();
}

void MeshCache::collect() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        // The key is never dereferenced here, as its mesh may already be destroyed.
        if (it->second.owner.expired()) {
            release(it->second);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sawline
