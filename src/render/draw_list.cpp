#include "render/draw_list.h"

#include <algorithm>
#include <tuple>

#include "platform/renderers.h"

namespace sawline {

int TextureNames::id(const std::optional<std::string>& name) {
    if (!name || name->empty()) return 0;
    auto it = std::find(names_.begin(), names_.end(), *name);
    if (it != names_.end()) return static_cast<int>(it - names_.begin()) + 1;
    names_.push_back(*name);
    return static_cast<int>(names_.size());
}

void DrawList::build(const Scene& scene, Vec3 eye, TextureNames& textures) {
    items_.clear();
    for (const Component* c : scene.components()) {
        const auto* renderer = dynamic_cast<const MeshRenderer*>(c);
        if (!renderer || !renderer->alive() || !renderer->visible()) continue;
        const MeshFilter* filter = renderer->object().get<MeshFilter>();
        if (!filter || !filter->mesh) continue;
        const Mesh& mesh = *filter->mesh;
        if (mesh.vertices().empty()) continue;
        Mat4 model = renderer->object().transform().localToWorldMatrix();
        glm::mat3 linear(model);
        glm::mat3 normal = glm::transpose(glm::inverse(linear));
        bool mirrored = glm::determinant(linear) < 0.0f;
        float distance = glm::distance(Vec3(model[3]), eye);
        for (int s = 0; s < mesh.submeshCount(); ++s) {
            if (mesh.triangles(s).empty()) continue;
            const Material& m = renderer->materialFor(s);
            Item item{
                &filter->mesh,
                s,
                textures.id(m.texture),
                m.color.a < 0.999f,
                mirrored,
                distance,
                MeshInstance{model, normal, m.color, Vec4(m.emission, m.unlit ? 1.0f : 0.0f)}};
            items_.push_back(item);
        }
    }

    auto key = [](const Item& i) {
        return std::tuple(i.mesh->get(), i.submesh, i.texture, i.mirrored);
    };
    auto opaqueEnd = std::stable_partition(items_.begin(), items_.end(),
                                           [](const Item& i) { return !i.transparent; });
    std::stable_sort(items_.begin(), opaqueEnd,
                     [&](const Item& a, const Item& b) { return key(a) < key(b); });
    std::stable_sort(opaqueEnd, items_.end(),
                     [](const Item& a, const Item& b) { return a.distance > b.distance; });

    instances_.clear();
    batches_.clear();
    for (const Item& i : items_) {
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
