#pragma once
// A material slot that scene data may leave empty: null (or no entry) means no material, which
// components tell apart from a white one.

#include <optional>

#include "platform/codec.h"
#include "platform/material.h"

namespace sawline {

template <>
struct Codec<std::optional<Material>> {
    static std::string_view name() { return "a material (an object or a material file) or null"; }
    static void load(std::optional<Material>& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const std::optional<Material>& v);
    static void copy(std::optional<Material>& dst, const std::optional<Material>& src,
                     const CloneMap&) {
        dst = src;
    }
    static nlohmann::ordered_json schema(SchemaBuilder& s) {
        nlohmann::ordered_json material = Codec<Material>::schema(s);
        material["anyOf"].push_back({{"type", "null"}});
        return material;
    }
};

}  // namespace sawline
