/*
 * Turns trails, particles and blob shadows into vertex and instance arrays in world space. The
 * trail and particle functions append, so buildEffects clears once and then lets the systems pile
 * up in shared arrays that can be drawn in one call apiece. appendShadows starts its list afresh
 * instead, and buildEffects leaves that list alone.
 */
#include "render/effects_geometry.h"

#include "platform/particles.h"
#include "platform/renderers.h"
#include "platform/trail.h"
#include "render/component_kinds.h"
#include "render/quad_batch.h"

namespace sawline {

void appendTrail(const TrailRenderer& trail, Vec3 eye, double now, std::vector<RibbonVertex>& out) {
    std::span<const TrailPoint> recorded = trail.points();
    if (recorded.empty()) return;
    // The recorded points, then the object where it is now (the newest point lags it by up to
    // minVertexDistance).
    Vec3 head = trail.transform().position();
    bool withHead = glm::distance(head, recorded.back().position) > 1e-4f;
    std::size_t count = recorded.size() + (withHead ? 1 : 0);
    // A ribbon segment needs two points, so a lone point under the object draws nothing.
    if (count < 2) return;
    auto position = [&](std::size_t i) {
        return i < recorded.size() ? recorded[i].position : head;
    };
    auto age = [&](std::size_t i) {
        return i < recorded.size() ? static_cast<float>(now - recorded[i].time) : 0.0f;
    };

    const Vec4 tint = trail.material.color;
    Vec3 lastSide{0.0f};
    // Works out both edges of point i: the direction comes from its two neighbours (one at an
    // end), and the cross product with the line to the eye turns the width across the view. It
    // must be called in point order, because lastSide stands in where that product vanishes, as
    // when the trail runs straight at the camera.
    auto edge = [&](std::size_t i, Vec3& left, Vec3& right, std::uint32_t& color) {
        std::size_t a = i == 0 ? 0 : i - 1;
        std::size_t b = i + 1 < count ? i + 1 : i;
        Vec3 along = position(b) - position(a);
        Vec3 side = glm::cross(along, eye - position(i));
        float len = glm::length(side);
        side = len > 1e-6f ? side / len : lastSide;
        lastSide = side;
        float half = 0.5f * trail.widthAt(age(i));
        left = position(i) - side * half;
        right = position(i) + side * half;
        color = packColor(trail.colorAt(age(i)) * tint);
    };
    Vec3 l0, r0;
    std::uint32_t c0 = 0;
    edge(0, l0, r0, c0);
    for (std::size_t i = 1; i < count; ++i) {
        Vec3 l1, r1;
        std::uint32_t c1 = 0;
        edge(i, l1, r1, c1);
        RibbonVertex a{l0, {0.0f, -1.0f}, c0}, b{r0, {0.0f, 1.0f}, c0};
        RibbonVertex c{l1, {0.0f, -1.0f}, c1}, d{r1, {0.0f, 1.0f}, c1};
        // Two triangles per segment share the diagonal a-d, so 4 points give 3 segments and 18
        // vertices.
        out.insert(out.end(), {a, b, d, a, d, c});
        l0 = l1;
        r0 = r1;
        c0 = c1;
    }
}

void appendParticles(const ParticleSystem& system, std::vector<ParticleInstance>& out) {
    std::span<const Particle> live = system.particles();
    if (live.empty()) return;
    const Transform& t = system.transform();
    const bool local = system.simulationSpace == SimulationSpace::local;
    const Vec3 origin = local ? t.position() : Vec3(0.0f);
    const Quat rotation = local ? t.rotation() : identityQuat();
    const Vec4 tint = system.material.color;
    for (const Particle& p : live) {
        // Local particles follow the object's position and rotation, but its scale touches neither
        // their offset nor their size.
        Vec3 centre = local ? origin + rotation * p.position : p.position;
        out.push_back({centre, p.size, p.color * tint});
    }
}

void appendShadows(const std::vector<const BlobShadow*>& shadows,
                   std::vector<ParticleInstance>& out) {
    out.clear();
    for (const BlobShadow* s : shadows) {
        BlobShadow::Spot spot = s->spotAt(s->transform().position());
        // Discs too faint to notice are dropped before they cost an instance.
        if (spot.opacity <= 0.004f) continue;
        out.push_back({spot.center + Vec3(0.0f, kShadowLift, 0.0f), spot.size,
                       Vec4(0.02f, 0.02f, 0.05f, spot.opacity)});
    }
}

void buildEffects(const std::vector<const TrailRenderer*>& trails,
                  const std::vector<const ParticleSystem*>& particles, Vec3 eye, double now,
                  EffectsGeometry& out) {
    out.clear();
    for (const TrailRenderer* t : trails)
        appendTrail(*t, eye, now, out.ribbons);
    for (const ParticleSystem* p : particles)
        appendParticles(*p, out.particles);
}

void buildEffects(const Scene& scene, Vec3 eye, double now, EffectsGeometry& out) {
    KindMemo kinds;
    SceneRenderers renderers;
    renderers.collect(scene, kinds);
    buildEffects(renderers.trails, renderers.particles, eye, now, out);
}

}  // namespace sawline
