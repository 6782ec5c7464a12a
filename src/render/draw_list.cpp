/*
 * Turns mesh renderers into a flat instance array plus batches that point into it. The main build
 * gathers one Item per non-empty sub-mesh, sorts indices to those items, then walks the sorted
 * order and extends the newest batch while the key stays the same. Instances are written in that
 * same order, so a batch is the run of count instances from first. The buffers are members,
 * cleared but not freed between frames.
 */
#include "render/draw_list.h"

#include <algorithm>
#include <tuple>

#include "platform/renderers.h"
#include "render/component_kinds.h"

namespace sawline {

int TextureNames::id(const std::optional<std::string>& name) {
    if (!name || name->empty()) return 0;
    // Names are appended and not removed, so an id stays valid; the position plus one leaves 0 for
    // no texture.
    auto it = std::find(names_.begin(), names_.end(), *name);
    if (it != names_.end()) return static_cast<int>(it - names_.begin()) + 1;
    names_.push_back(*name);
    return static_cast<int>(names_.size());
}

void DrawList::build(const Scene& scene, Vec3 eye, TextureNames& textures) {
    KindMemo kinds;
    SceneRenderers renderers;
    renderers.collect(scene, kinds);
    build(renderers.meshes, eye, textures, kinds);
}

void DrawList::build(const std::vector<const MeshRenderer*>& renderers, Vec3 eye,
                     TextureNames& textures, KindMemo& kinds) {
    items_.clear();
    for (const MeshRenderer* renderer : renderers) {
        const MeshFilter* filter = nullptr;
        for (const auto& c : renderer->object().components()) {
            if (c->alive() && kinds.of(*c) == DrawnKind::meshFilter) {
                filter = static_cast<const MeshFilter*>(c.get());
                break;
            }
        }
        if (!filter || !filter->mesh) continue;
        const Mesh& mesh = *filter->mesh;
        if (mesh.vertices().empty()) continue;
        Mat4 model = renderer->object().transform().localToWorldMatrix();
        glm::mat3 linear(model);
        glm::mat3 normal = glm::transpose(glm::inverse(linear));
        // Scaling by (-1, 1, 1) gives a negative determinant, while (-1, -1, 1) gives a positive
        // one: two flips cancel out.
        bool mirrored = glm::determinant(linear) < 0.0f;
        float distance = glm::distance(Vec3(model[3]), eye);
        for (int s = 0; s < mesh.submeshCount(); ++s) {
            if (mesh.triangles(s).empty()) continue;
            const Material& m = renderer->materialFor(s);
            // The item keeps the address of the filter's shared_ptr rather than a copy, so the
            // filter must outlive the batches.
            items_.push_back(Item{&filter->mesh, s, textures.id(m.texture), m.color.a < 0.999f,
                                  mirrored, distance,
                                  MeshInstance{model, normal, m.color,
                                               Vec4(m.emission, m.unlit ? 1.0f : -m.metallic)}});
        }
    }

    // Sorting indices keeps the frame free of allocations once the buffers have grown; the
    // index breaks ties, so the order is the same every frame.
    order_.resize(items_.size());
    for (std::uint32_t i = 0; i < order_.size(); ++i)
        order_[i] = i;
    std::sort(order_.begin(), order_.end(), [&](std::uint32_t x, std::uint32_t y) {
        const Item& a = items_[x];
        const Item& b = items_[y];
        if (a.transparent != b.transparent) return !a.transparent;
        if (a.transparent) {
            if (a.distance != b.distance) return a.distance > b.distance;
            return x < y;
        }
        // Distance comes after the batch key; ahead of it, it would scatter equal keys and split
        // their batches.
        auto ka = std::tuple(a.mesh->get(), a.submesh, a.texture, a.mirrored, a.distance, x);
        auto kb = std::tuple(b.mesh->get(), b.submesh, b.texture, b.mirrored, b.distance, y);
        return ka < kb;
    });

    instances_.clear();
    batches_.clear();
    for (std::uint32_t index : order_) {
        const Item& i = items_[index];
        // Only neighbours merge, so see-through items in the order A, B, A give three batches and
        // keep their depth order. Meshes are compared by the pointee, as two filters may share one
        // mesh.
        bool extend =
            !batches_.empty() && batches_.back().transparent == i.transparent &&
            batches_.back().mesh->get() == i.mesh->get() && batches_.back().submesh == i.submesh &&
            batches_.back().texture == i.texture && batches_.back().mirrored == i.mirrored;
        if (!extend) {
            batches_.push_back(MeshBatch{i.mesh, i.submesh, i.texture, i.transparent, i.mirrored,
                                         static_cast<std::uint32_t>(instances_.size()), 0});
        }
        ++batches_.back().count;
        instances_.push_back(i.instance);
    }
}

}  // namespace sawline
