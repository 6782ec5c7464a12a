#pragma once
// What the drawing code reads: renderers hold materials and flags; headless they only keep
// state. A renderer draws while it is enabled and its object is active.
//
// Trails and particle effects live in trail.h and particles.h.

#include <vector>

#include "platform/component.h"
#include "platform/material.h"
#include "platform/mesh_codec.h"

namespace sawline {

// Base of the components that put something on screen.
class Renderer : public Component {
  public:
    ~Renderer() override = 0;  // only the concrete renderers exist

    // Drawn this frame: enabled, on an active object.
    bool visible() const { return isActiveAndEnabled(); }
};

// Draws the object's MeshFilter mesh, one material per sub-mesh (the last material repeats
// when there are fewer materials than sub-meshes; with none, a plain white one is used).
class MeshRenderer : public Renderer {
  public:
    std::vector<Material> materials;
    bool castShadows = true;

    // The first material.
    const Material& material() const;
    // Replaces the first material (adds it when there is none).
    void setMaterial(const Material& m);
    // The material that sub-mesh `index` is drawn with.
    const Material& materialFor(int submesh) const;
};

}  // namespace sawline
