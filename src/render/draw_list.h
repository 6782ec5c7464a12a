#pragma once
// The meshes of a frame, sorted into instanced batches. Every visible MeshRenderer with a mesh
// gives one instance per sub-mesh; instances that share a mesh, a sub-mesh and a texture form
// one batch (their colours, emission and lighting model travel per instance), so 500 cubes
// cost one draw call. Opaque batches come first, grouped; see-through instances (alpha below
// 1) follow, far to near, in runs of the same key.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/mesh.h"
#include "platform/scene.h"
#include "render/component_kinds.h"

namespace sawline {

// Per-instance data exactly as the vertex shader reads it.
struct MeshInstance {
    Mat4 model{1.0f};
    glm::mat3 normal{1.0f};  // inverse transpose of the model's upper 3x3
    Vec4 color{1.0f};
    Vec4 emission{0.0f};  // rgb emission; a = 1 for unlit, -metallic (0 to -1) for lit
};

// Texture names to small numbers: 0 is no texture.
class TextureNames {
  public:
    int id(const std::optional<std::string>& name);
    const std::vector<std::string>& names() const { return names_; }  // id 1 is names()[0]

  private:
    std::vector<std::string> names_;
};

struct MeshBatch {
    const std::shared_ptr<Mesh>* mesh = nullptr;  // the filter's, valid while the scene is
    int submesh = 0;
    int texture = 0;
    bool transparent = false;
    bool mirrored = false;    // a negative scale turns the winding around
    std::uint32_t first = 0;  // into instances()
    std::uint32_t count = 0;
};

class DrawList {
  public:
    // Batches the given renderers' meshes. `eye` is the camera position: opaque instances go
    // near to far within their batch (the depth test then spares hidden pixels), see-through
    // ones far to near.
    void build(const std::vector<const MeshRenderer*>& renderers, Vec3 eye, TextureNames& textures,
               KindMemo& kinds);
    // The same for every visible mesh renderer of the scene.
    void build(const Scene& scene, Vec3 eye, TextureNames& textures);

    const std::vector<MeshInstance>& instances() const { return instances_; }
    const std::vector<MeshBatch>& batches() const { return batches_; }

  private:
    struct Item {
        const std::shared_ptr<Mesh>* mesh;
        int submesh;
        int texture;
        bool transparent;
        bool mirrored;
        float distance;
        MeshInstance instance;
    };
    std::vector<Item> items_;
    std::vector<std::uint32_t> order_;
    std::vector<MeshInstance> instances_;
    std::vector<MeshBatch> batches_;
};

}  // namespace sawline
