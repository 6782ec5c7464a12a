#include "platform/mesh_codec.h"

#include "platform/assets.h"

namespace sawline {

namespace {
std::string primitiveList() {
    std::string list;
    for (std::string_view name : Mesh::primitiveNames())
        list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return list;
}
}  // namespace

void Codec<std::shared_ptr<Mesh>>::load(std::shared_ptr<Mesh>& out, const nlohmann::json& v,
                                        LoadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    if (!v.is_string()) ctx.fail(std::string("expected a primitive mesh name: ") + primitiveList());
    const auto& name = v.get_ref<const std::string&>();
    std::shared_ptr<Mesh> mesh = ctx.assets().primitive(name);
    if (!mesh) ctx.fail("unknown mesh \"" + name + "\"; expected " + primitiveList());
    out = std::move(mesh);
}

nlohmann::ordered_json Codec<std::shared_ptr<Mesh>>::schema(SchemaBuilder&) {
    nlohmann::ordered_json names = nlohmann::ordered_json::array();
    for (std::string_view name : Mesh::primitiveNames())
        names.push_back(name);
    names.push_back(nullptr);
    return {{"enum", names}};
}

nlohmann::json Codec<std::shared_ptr<Mesh>>::dump(const std::shared_ptr<Mesh>& v) {
    if (!v) return nullptr;
    return v->name();
}

}  // namespace sawline
