/*
 * Registers the scenery components by name and binds their members as fields, a method as an op
 * and, for the bonus road, a check on its references. The strings are separate from the C++ names,
 * so renaming a member leaves the registered name as it was.
 */
#include "platform/object.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "scenery/bonus_road_controller.h"
#include "scenery/rotation_effect.h"
#include "scenery/scene_markers.h"

namespace sawline {

void registerScenery(Registry& r) {
    r.add<BonusRoadController>("BonusRoadController")
        .field("endGateObject", &BonusRoadController::endGateObject)
        .field("endGate", &BonusRoadController::endGate)
        .field("neededLevel", &BonusRoadController::neededLevel)
        .field("BonusPath", &BonusRoadController::BonusPath)
        .check(+[](const BonusRoadController& b, const SceneCheck& ctx) {
            // Templates leave the roads to the scene, which sets them by override.
            if (b.object().isTemplate()) return;
            // Required whatever endGate says; the flag only picks the message.
            if (!b.BonusPath)
                ctx.fail("BonusPath", b.endGate
                                          ? "the end of a bonus road needs the road to return to"
                                          : "the entrance needs the bonus road's RoadPath");
            // Applies while endGate is false, its default; an end may leave the object unset.
            if (!b.endGate && !b.endGateObject)
                ctx.fail("endGateObject", "the entrance needs the object it activates");
        });
    // A registered initialRotation lasts only until onBegin, which overwrites it with the object's
    // current rotation.
    r.add<RotationEffect>("RotationEffect")
        .field("rotationSpeed", &RotationEffect::rotationSpeed)
        .field("maxRotationAngle", &RotationEffect::maxRotationAngle)
        .field("initialRotation", &RotationEffect::initialRotation);
    r.add<ChestController>("ChestController").field("soundObj", &ChestController::soundObj);
    r.add<ColletableController>("ColletableController");
    r.add<Event>("Event").op("FireAnimationEvent", &Event::FireAnimationEvent);
    r.add<MoveObject>("MoveObject");
}

}  // namespace sawline
