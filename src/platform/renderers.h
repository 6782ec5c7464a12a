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

// A soft round shadow on the ground under the object, so depth reads at a glance: a dark disc
// `size` across, lying flat. Where the ground is:
//  - with `followsObject`, `offset` below the object, at full strength (things that ride the
//    ground: the runner, pick-ups, saws in flight at a steady height over the road);
//  - otherwise the flat ground at world height `groundHeight`, the disc narrowing and fading
//    as the object rises and gone `fadeHeight` above it (things that fly and fall: cubes).
// No ray is cast: the game's roads are where the scene says they are.
class BlobShadow : public Renderer {
  public:
    float size = 1.0f;     // world units across
    float opacity = 0.4f;  // 0..1 at the ground
    bool followsObject = false;
    float offset = 0.0f;
    float groundHeight = 0.0f;
    float fadeHeight = 6.0f;

    // The disc's centre, diameter and opacity for an object at `position`; opacity 0 when out
    // of reach.
    struct Spot {
        Vec3 center{0.0f};
        float size = 0.0f;
        float opacity = 0.0f;
    };
    Spot spotAt(Vec3 position) const;
};

}  // namespace sawline
