/*
 * Chooses the material for each sub-mesh, works out where and how strongly a blob shadow falls,
 * and registers the render components with their fields and bounds. Nothing is drawn here: the
 * methods answer from the components' public fields, which scene data fills through the registry.
 */
#include "platform/renderers.h"

#include <algorithm>

#include "platform/particles.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/trail.h"

namespace sawline {

namespace {
// Has static lifetime because the material getters return references to it.
const Material kDefaultMaterial{};
}

Renderer::~Renderer() = default;

const Material& MeshRenderer::material() const {
    return materials.empty() ? kDefaultMaterial : materials.front();
}

void MeshRenderer::setMaterial(const Material& m) {
    if (materials.empty()) {
        materials.push_back(m);
    } else {
        materials.front() = m;
    }
}

const Material& MeshRenderer::materialFor(int submesh) const {
    // Must come before the clamp below, where size() - 1 would wrap around on an empty list.
    if (materials.empty()) return kDefaultMaterial;
    std::size_t i = submesh < 0 ? 0 : static_cast<std::size_t>(submesh);
    // With two materials, sub-mesh 5 gives min(5, 1), the second one; a negative index gives the
    // first.
    return materials[std::min(i, materials.size() - 1)];
}

BlobShadow::Spot BlobShadow::spotAt(Vec3 position) const {
    Spot s;
    const float alpha = std::clamp(opacity, 0.0f, 1.0f);
    if (followsObject) {
        s.center = position - Vec3(0.0f, offset, 0.0f);
        s.size = size;
        s.opacity = alpha;
        return s;
    }
    float height = position.y - groundHeight;
    // Returning `s` untouched means opacity 0. The fadeHeight test also guards the division below.
    // Down to 0.25 under the ground the shadow stays, at full size, because t clamps to 0.
    if (!(fadeHeight > 0.0f) || height < -0.25f || height > fadeHeight) return s;
    float t = std::clamp(height / fadeHeight, 0.0f, 1.0f);
    s.center = Vec3(position.x, groundHeight, position.z);
    // At height 3 with fadeHeight 6, t is 0.5: the disc shrinks to 0.775 of its size and an
    // opacity of 0.4 drops to 0.1.
    s.size = size * (1.0f - 0.45f * t);
    s.opacity = alpha * (1.0f - t) * (1.0f - t);
    return s;
}

void registerRenderComponents(Registry& r) {
    r.add<MeshFilter>("MeshFilter").field("mesh", &MeshFilter::mesh);
    // Registered before the renderers below, whose base<Renderer>() looks it up. Being abstract,
    // it gets no factory.
    r.add<Renderer>("Renderer");
    r.add<MeshRenderer>("MeshRenderer")
        .base<Renderer>(r)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows);
    r.add<BlobShadow>("BlobShadow")
        .base<Renderer>(r)
        .field("size", &BlobShadow::size, {.above = 0})
        .field("opacity", &BlobShadow::opacity, {.min = 0, .max = 1})
        .field("followsObject", &BlobShadow::followsObject)
        .field("offset", &BlobShadow::offset)
        .field("groundHeight", &BlobShadow::groundHeight)
        .field("fadeHeight", &BlobShadow::fadeHeight, {.above = 0});
    registerTrailRenderer(r);
    registerParticleSystem(r);
}

}  // namespace sawline
