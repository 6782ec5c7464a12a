/*
 * Adds an empty state to the Material codec: null and an empty slot map to each other, and other
 * values pass straight through.
 */
#include "roadgen/optional_material.h"

namespace sawline {

void Codec<std::optional<Material>>::load(std::optional<Material>& out, const nlohmann::json& v,
                                          LoadContext& ctx) {
    if (v.is_null()) {
        out.reset();
        return;
    }
    // Loaded into a fresh Material, so nothing of the slot's old value carries over.
    Material m;
    Codec<Material>::load(m, v, ctx);
    out = std::move(m);
}

nlohmann::json Codec<std::optional<Material>>::dump(const std::optional<Material>& v) {
    if (!v) return nullptr;
    return Codec<Material>::dump(*v);
}

}  // namespace sawline
