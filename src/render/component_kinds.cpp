/*
 * Sorts a scene's components into typed lists for drawing. KindMemo looks up the kind by dynamic
 * type and runs the chain of casts in classify only for a type it has not met, so a memo pays off
 * when it is kept across frames. reserveFor and collect both ask the memo, and collect hands out
 * borrowed pointers that hold as long as the components do.
 */
#include "render/component_kinds.h"

#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/renderers.h"
#include "platform/scene.h"
#include "platform/trail.h"
#include "platform/ui.h"

namespace sawline {

namespace {

DrawnKind classify(const Component& c) {
    const Component* p = &c;
    // A renderer that is none of the four kinds ends here as other, without trying the casts
    // below.
    if (dynamic_cast<const Renderer*>(p)) {
        if (dynamic_cast<const MeshRenderer*>(p)) return DrawnKind::meshRenderer;
        if (dynamic_cast<const TrailRenderer*>(p)) return DrawnKind::trail;
        if (dynamic_cast<const ParticleSystem*>(p)) return DrawnKind::particles;
        if (dynamic_cast<const BlobShadow*>(p)) return DrawnKind::shadow;
        return DrawnKind::other;
    }
    if (dynamic_cast<const MeshFilter*>(p)) return DrawnKind::meshFilter;
    if (dynamic_cast<const Image*>(p)) return DrawnKind::image;
    if (dynamic_cast<const Text*>(p)) return DrawnKind::text;
    if (dynamic_cast<const RectTransform*>(p)) return DrawnKind::rectTransform;
    if (dynamic_cast<const Button*>(p)) return DrawnKind::button;
    if (dynamic_cast<const Canvas*>(p)) return DrawnKind::canvas;
    return DrawnKind::other;
}

}  // namespace

DrawnKind KindMemo::of(const Component& component) {
    // typeid on a reference to a polymorphic object yields its dynamic type, so a subclass gets
    // its own entry, with the kind of the base that classify recognises.
    const std::type_info* type = &typeid(component);
    auto it = kinds_.find(type);
    if (it != kinds_.end()) return it->second;
    DrawnKind kind = classify(component);
    kinds_.emplace(type, kind);
    return kind;
}

void SceneRenderers::reserveFor(const Scene& scene, KindMemo& kinds) {
    // Dead and hidden components are counted too, since a hidden one may show later. Shadows get
    // no room here.
    std::size_t counts[3] = {};
    for (const Component* c : scene.components()) {
        switch (kinds.of(*c)) {
            case DrawnKind::meshRenderer:
                ++counts[0];
                break;
            case DrawnKind::trail:
                ++counts[1];
                break;
            case DrawnKind::particles:
                ++counts[2];
                break;
            default:
                break;
        }
    }
    meshes.reserve(counts[0]);
    trails.reserve(counts[1]);
    particles.reserve(counts[2]);
}

void SceneRenderers::collect(const Scene& scene, KindMemo& kinds) {
    // Clearing keeps the capacity, so the room made by reserveFor survives.
    meshes.clear();
    trails.clear();
    particles.clear();
    shadows.clear();
    for (const Component* c : scene.components()) {
        if (!c->alive()) continue;
        switch (kinds.of(*c)) {
            case DrawnKind::meshRenderer: {
                // The unchecked cast rests on the kind, which a dynamic_cast established for this
                // type.
                const auto* r = static_cast<const MeshRenderer*>(c);
                if (r->visible()) meshes.push_back(r);
                break;
            }
            case DrawnKind::trail: {
                const auto* r = static_cast<const TrailRenderer*>(c);
                if (r->visible()) trails.push_back(r);
                break;
            }
            case DrawnKind::particles: {
                const auto* r = static_cast<const ParticleSystem*>(c);
                if (r->visible()) particles.push_back(r);
                break;
            }
            case DrawnKind::shadow: {
                const auto* r = static_cast<const BlobShadow*>(c);
                if (r->visible()) shadows.push_back(r);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace sawline
