#pragma once
// Trails and particles as geometry: trails become ribbons that turn their face to the camera,
// particles become instances of a camera-facing quad. Both draw with a soft round edge.

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/scene.h"

namespace sawline {

struct RibbonVertex {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};  // (0, -1..1) across the ribbon; the edge fades
    std::uint32_t color = 0;
};

struct ParticleInstance {
    Vec3 center{0.0f};  // world units
    float size = 0.0f;  // world units across
    Vec4 color{1.0f};
};

class TrailRenderer;
class ParticleSystem;
class BlobShadow;

// Appends the ribbon of one trail: its recorded points, oldest first, then the object where it
// is now, each point `widthAt(age)` wide and coloured `colorAt(age)` times the material colour.
// `now` is the game time the ages count back from.
void appendTrail(const TrailRenderer& trail, Vec3 eye, double now, std::vector<RibbonVertex>& out);

// Appends one instance per live particle, in world space.
void appendParticles(const ParticleSystem& system, std::vector<ParticleInstance>& out);

// Shadows lie this far above their ground, clear of the surface's own depth.
inline constexpr float kShadowLift = 0.02f;

// Appends one flat dark disc per shadow in reach of its ground (drawn as a particle lying in
// the ground's plane).
void appendShadows(const std::vector<const BlobShadow*>& shadows,
                   std::vector<ParticleInstance>& out);

struct EffectsGeometry {
    std::vector<RibbonVertex> ribbons;  // triangles
    std::vector<ParticleInstance> particles;
    std::vector<ParticleInstance> shadows;  // filled by appendShadows, not by buildEffects
    void clear() {
        ribbons.clear();
        particles.clear();
    }
};

// The given trails and particle systems.
void buildEffects(const std::vector<const TrailRenderer*>& trails,
                  const std::vector<const ParticleSystem*>& particles, Vec3 eye, double now,
                  EffectsGeometry& out);
// Every visible trail and particle system of the scene.
void buildEffects(const Scene& scene, Vec3 eye, double now, EffectsGeometry& out);

}  // namespace sawline
