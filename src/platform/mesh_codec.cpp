#include "platform/mesh_codec.h"

#include "platform/assets.h"

namespace sawline {

namespace {
constexpr const char* kPrimitives =
    "\"cube\", \"plane\", \"sphere\", \"cylinder\", \"capsule\", \"limb\", \"torso\", \"gem\" or "
    "\"saw_blade_N\" (N teeth, 6 to 64)";
}

void Codec<std::shared_ptr<Mesh>>::load(std::shared_ptr<Mesh>& out, const nlohmann::json& v,
                                        LoadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) ctx.fail(std::string("expected a primitive mesh name: ") + kPrimitives);
    const auto& name = v.get_ref<const std::string&>();
    std::shared_ptr<Mesh> mesh = ctx.assets().primitive(name);
    if (!mesh) ctx.fail("unknown mesh \"" + name + "\"; expected " + kPrimitives);
    out = std::move(mesh);
}

nlohmann::json Codec<std::shared_ptr<Mesh>>::dump(const std::shared_ptr<Mesh>& v) {
    if (!v) return nullptr;
    return v->name();
}

}  // namespace sawline
