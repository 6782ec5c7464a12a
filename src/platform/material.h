#pragma once
// A surface look: colour, emission, lighting model and an optional texture name. A value type:
// game code copies materials between renderers (a gate panel takes one of its colour fields).
//
// Scene data gives a material inline or as a file under the content root holding the same
// object:
//   {"color": [1, 0, 0], "emission": [0.2, 0, 0], "unlit": false, "metallic": 0.8,
//    "texture": "stripes"}
//   "materials/red.json"
// A file material without a "name" is named after its file ("red").

#include <optional>
#include <string>

#include "platform/codec.h"
#include "platform/math.h"

namespace sawline {

struct Material {
    std::string name;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};  // RGBA
    Vec3 emission{0.0f};                 // RGB added on top of the lit colour
    bool unlit = false;
    std::optional<std::string> texture;
    // 0 plain, up to 1 polished metal: a darker body with a brighter highlight and the sky
    // mirrored at grazing angles.
    float metallic = 0.0f;

    friend bool operator==(const Material&, const Material&) = default;
};

template <>
struct Codec<Material> {
    static std::string_view name() { return "a material (an object or a material file)"; }
    static void load(Material& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const Material& v);
    static void copy(Material& dst, const Material& src, const CloneMap&) { dst = src; }
    static nlohmann::ordered_json schema(SchemaBuilder& s);
};

// The schema of a material object (inline, or the whole of a material file).
nlohmann::ordered_json materialSchema();

}  // namespace sawline
