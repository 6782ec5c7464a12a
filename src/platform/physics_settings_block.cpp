#include "platform/physics_settings_block.h"

#include "platform/registry.h"

namespace sawline {

void Codec<LayerPair>::load(LayerPair& out, const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_array() || v.size() != 2) ctx.fail("expected a pair of layers [a, b]");
    Codec<int>::load(out.a, v[0], ctx);
    Codec<int>::load(out.b, v[1], ctx);
    if (out.a < 0 || out.a > 31 || out.b < 0 || out.b > 31)
        ctx.fail("layers are numbers from 0 to 31");
}

nlohmann::json Codec<LayerPair>::dump(const LayerPair& v) {
    return nlohmann::json::array({v.a, v.b});
}

PhysicsSettings PhysicsSettingsBlock::settings() const {
    PhysicsSettings s = *this;
    for (const LayerPair& p : ignore)
        s.setCollision(p.a, p.b, false);
    return s;
}

namespace {

constexpr float kMaxFriction = 10.0f;  // Bullet caps the friction of a pair there
constexpr int kMaxSolverIterations = 1000;

void checkSettings(const PhysicsSettingsBlock& b, const SceneCheck& ctx) {
    if (!b.sceneBlock)
        ctx.fail("", "PhysicsSettings is the scene's \"physics\" block, not a component");
    if (!(b.sleepThreshold >= 0.0f)) ctx.fail("sleepThreshold", "must be 0 or more");
    if (!(b.sleepAngularThreshold >= 0.0f)) ctx.fail("sleepAngularThreshold", "must be 0 or more");
    if (!(b.friction >= 0.0f && b.friction <= kMaxFriction))
        ctx.fail("friction", "must be from 0 to 10");
    if (!(b.restitution >= 0.0f && b.restitution <= 1.0f))
        ctx.fail("restitution", "must be from 0 to 1");
    if (b.solverIterations < 1 || b.solverIterations > kMaxSolverIterations)
        ctx.fail("solverIterations", "must be from 1 to 1000");
}

}  // namespace

void registerPhysicsSettings(Registry& r) {
    r.add<PhysicsSettingsBlock>("PhysicsSettings")
        .field("gravity", &PhysicsSettings::gravity)
        .field("ignore", &PhysicsSettingsBlock::ignore)
        .field("sleepThreshold", &PhysicsSettings::sleepThreshold)
        .field("sleepAngularThreshold", &PhysicsSettings::sleepAngularThreshold)
        .field("friction", &PhysicsSettings::friction)
        .field("restitution", &PhysicsSettings::restitution)
        .field("solverIterations", &PhysicsSettings::solverIterations)
        .check(&checkSettings);
}

}  // namespace sawline
