#pragma once
// What the renderer draws, told from a component without a chain of dynamic_casts every frame:
// the kind of each dynamic type is worked out once (with dynamic_cast, so subclasses count) and
// remembered by its type_info.

#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/component.h"

namespace sawline {

class Scene;
class MeshRenderer;
class TrailRenderer;
class ParticleSystem;
class BlobShadow;

enum class DrawnKind : std::uint8_t {
    other,
    meshFilter,
    meshRenderer,
    trail,
    particles,
    shadow,
    image,
    text,
    rectTransform,
    button,
    canvas,
};

class KindMemo {
  public:
    DrawnKind of(const Component& component);

  private:
    std::unordered_map<const std::type_info*, DrawnKind> kinds_;
};

// The scene's renderers of each kind, alive and visible, in creation order.
struct SceneRenderers {
    std::vector<const MeshRenderer*> meshes;
    std::vector<const TrailRenderer*> trails;
    std::vector<const ParticleSystem*> particles;
    std::vector<const BlobShadow*> shadows;

    void collect(const Scene& scene, KindMemo& kinds);
    // Room for every renderer of `scene` at once, so that collecting does not allocate when
    // more of them show than before.
    void reserveFor(const Scene& scene, KindMemo& kinds);
};

}  // namespace sawline
