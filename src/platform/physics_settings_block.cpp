/*
 * Reads and describes the scene's physics settings as data. A pair of layers travels as a
 * two-number JSON array, and the registered fields fill a block whose list of ignored pairs stays
 * separate from the collision matrix. Only settings() folds that list into the matrix.
 */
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

nlohmann::ordered_json Codec<LayerPair>::schema(SchemaBuilder&) {
    // Same 0 to 31 range that load() enforces; change both together.
    nlohmann::ordered_json layer = {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}};
    return {{"type", "array"},
            {"description", "two layers that do not collide, such as [6, 8]"},
            {"prefixItems", {layer, layer}},
            {"minItems", 2},
            {"maxItems", 2}};
}

PhysicsSettings PhysicsSettingsBlock::settings() const {
    // Copies just the base part, so the block itself keeps its matrix unchanged.
    PhysicsSettings s = *this;
    // Order within a pair and repeats make no difference: [6, 8] clears bit 8 of row 6 and bit 6
    // of row 8.
    for (const LayerPair& p : ignore)
        s.setCollision(p.a, p.b, false);
    return s;
}

namespace {

constexpr int kMaxSolverIterations = 1000;
// 528: 496 pairs of different layers plus 32 self-pairs.
constexpr std::size_t kLayerPairs = 32 * 33 / 2;  // every pair of the 32 layers, self-pairs too

void checkBlock(const PhysicsSettingsBlock& b, const SceneCheck& ctx) {
    if (!b.sceneBlock)
        ctx.fail("", "PhysicsSettings is the scene's \"physics\" block, not a component");
}

}  // namespace

void registerPhysicsSettings(Registry& r) {
    // The matrix is not registered as a field; scene data reaches it through "ignore".
    r.add<PhysicsSettingsBlock>("PhysicsSettings")
        .field("gravity", &PhysicsSettings::gravity)
        .field("ignore", &PhysicsSettingsBlock::ignore, {.maxItems = kLayerPairs})
        .field("sleepThreshold", &PhysicsSettings::sleepThreshold, {.min = 0})
        .field("sleepAngularThreshold", &PhysicsSettings::sleepAngularThreshold, {.min = 0})
        .field("friction", &PhysicsSettings::friction, {.min = 0, .max = kMaxFriction})
        .field("restitution", &PhysicsSettings::restitution, {.min = 0, .max = 1})
        .field("solverIterations", &PhysicsSettings::solverIterations,
               {.min = 1, .max = kMaxSolverIterations})
        .check(&checkBlock);
}

}  // namespace sawline
