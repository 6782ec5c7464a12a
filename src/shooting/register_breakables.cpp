/*
 * Registers the two breakable-block components under their scene-data names, one field at a time,
 * and attaches a check that rejects a BreakableObj whose sideways lane is reversed.
 */
#include "platform/registry.h"
#include "shooting/breakable_obj.h"
#include "shooting/breakable_value.h"

namespace sawline {

namespace {
void checkBreakableObj(const BreakableObj& cube, const SceneCheck& ctx) {
    // Equal bounds pass and pin the lane to one x: -2 to 2 and 2 to 2 are accepted, 3 to 2 is
    // reported.
    if (cube.minX > cube.maxX) ctx.fail("minX", "the lane's left bound must not exceed maxX");
}
}  // namespace

void registerBreakables(Registry& r) {
    r.add<BrakableValue>("BrakableValue").field("myValue", &BrakableValue::myValue);
    r.add<BreakableObj>("BreakableObj")
        .field("isPlace", &BreakableObj::isPlace)
        .field("isMove", &BreakableObj::isMove)
        .field("minX", &BreakableObj::minX)
        .field("maxX", &BreakableObj::maxX)
        .field("minY", &BreakableObj::minY)
        .field("maxY", &BreakableObj::maxY)
        .field("isFirstState", &BreakableObj::isFirstState)
        .field("firstStateValue", &BreakableObj::firstStateValue)
        .field("isMoveLitte", &BreakableObj::isMoveLitte)
        .field("openedObj", &BreakableObj::openedObj)
        .check(&checkBreakableObj);
}

}  // namespace sawline
