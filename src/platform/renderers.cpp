#include "platform/renderers.h"

#include "platform/particles.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/trail.h"

namespace sawline {

namespace {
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
    if (materials.empty()) return kDefaultMaterial;
    std::size_t i = submesh < 0 ? 0 : static_cast<std::size_t>(submesh);
    return materials[std::min(i, materials.size() - 1)];
}

void registerRenderComponents(Registry& r) {
    r.add<MeshFilter>("MeshFilter").field("mesh", &MeshFilter::mesh);
    r.add<Renderer>("Renderer");
    r.add<MeshRenderer>("MeshRenderer")
        .base<Renderer>(r)
        .field("materials", &MeshRenderer::materials)
        .field("castShadows", &MeshRenderer::castShadows);
    registerTrailRenderer(r);
    registerParticleSystem(r);
}

}  // namespace sawline
