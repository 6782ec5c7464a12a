#pragma once
// Scene data names a shared primitive mesh: "mesh": "cube" (or null for none). Copies of an
// object share the mesh, as the originals do.

#include <memory>

#include "platform/codec.h"
#include "platform/mesh.h"

namespace sawline {

template <>
struct Codec<std::shared_ptr<Mesh>> {
    static std::string_view name() { return "a primitive mesh name"; }
    static void load(std::shared_ptr<Mesh>& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const std::shared_ptr<Mesh>& v);
    static void copy(std::shared_ptr<Mesh>& dst, const std::shared_ptr<Mesh>& src,
                     const CloneMap&) {
        dst = src;
    }
    static nlohmann::ordered_json schema(SchemaBuilder& s);
};

}  // namespace sawline
