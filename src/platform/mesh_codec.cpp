/*
 * Turns a mesh reference in scene data into a shared mesh and back, using the primitive's name as
 * the stored form. Loading looks the name up through the context's assets, and dumping writes the
 * mesh's own name. The error text and the schema both draw on Mesh::primitiveNames(), so they list
 * the same choices.
 */
#include "platform/mesh_codec.h"

#include "platform/assets.h"
#include "platform/mesh_shapes.h"

namespace sawline {

namespace {
std::string primitiveList() {
    std::string list;
    for (std::string_view name : Mesh::primitiveNames())
        list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    return list + " or \"saw_blade_N\" (N teeth, " + std::to_string(kMinSawTeeth) + " to " +
           std::to_string(kMaxSawTeeth) + ")";
}
}  // namespace

void Codec<std::shared_ptr<Mesh>>::load(std::shared_ptr<Mesh>& out, const nlohmann::json& v,
                                        LoadContext& ctx) {
    if (v.is_null()) {
        out = nullptr;
        return;
    }
    // The get_ref below needs a string, so other types are reported here first.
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
    // Null is a valid choice because load() reads it as no mesh.
    names.push_back(nullptr);
    return {
        {"anyOf",
         {{{"enum", names}}, {{"type", "string"}, {"pattern", std::string(kSawBladePattern)}}}}};
}

nlohmann::json Codec<std::shared_ptr<Mesh>>::dump(const std::shared_ptr<Mesh>& v) {
    if (!v) return nullptr;
    return v->name();
}

}  // namespace sawline
