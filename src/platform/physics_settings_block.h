#pragma once
// The scene's "physics" block, registered as the type "PhysicsSettings" so that the loader, the
// validator and the dump read its keys through the one registry, like a component's fields:
//
//   "physics": {"gravity": [0, -9.81, 0], "ignore": [[6, 8], [8, 10]],
//               "sleepThreshold": 0.3, "sleepAngularThreshold": 0.3,
//               "friction": 0.5, "restitution": 0, "solverIterations": 10}
//
// Omitted keys keep these defaults. The loader fills one block from the scene file and hands
// its settings to the scene; it is no component of an object, and scene data that puts one on
// an object is a load error.

#include <vector>

#include "platform/codec.h"
#include "platform/component.h"
#include "platform/physics_settings.h"

namespace sawline {

class Registry;

// Two layers that do not collide, written [a, b] with each from 0 to 31.
struct LayerPair {
    int a = 0;
    int b = 0;
};

template <>
struct Codec<LayerPair> {
    static std::string_view name() { return "a pair of layers [a, b], each from 0 to 31"; }
    static void load(LayerPair& out, const nlohmann::json& v, LoadContext& ctx);
    static nlohmann::json dump(const LayerPair& v);
    static void copy(LayerPair& dst, const LayerPair& src, const CloneMap&) { dst = src; }
    static nlohmann::ordered_json schema(SchemaBuilder& s);
};

class PhysicsSettingsBlock final : public Component, public PhysicsSettings {
  public:
    std::vector<LayerPair> ignore;
    bool sceneBlock = false;  // set by the loader on the block it reads

    // The settings with the ignored pairs taken out of the collision matrix.
    PhysicsSettings settings() const;
};

void registerPhysicsSettings(Registry& registry);

}  // namespace sawline
