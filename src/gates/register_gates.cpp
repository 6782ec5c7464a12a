/*
 * Makes Gate known to the component registry: each field is listed under a text name with its
 * member pointer, and a scene check is attached. The check covers the one requirement that the
 * gate's own code passes over in silence.
 */
#include "gates/gate.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/ui_text.h"

namespace sawline {

namespace {
// Gate::setPanelMaterial does nothing when the panel has no MeshRenderer, so the mistake would
// show only as a panel that never changes. A gate with no panel at all passes the check.
void checkGate(const Gate& g, const SceneCheck& ctx) {
    if (g.materialGate && !g.materialGate->get<MeshRenderer>())
        ctx.fail("materialGate", "the gate panel needs a MeshRenderer");
}
}  // namespace

// The strings are separate from the member names: renaming a member does not rename the registered
// field, and a new member stays unknown to the registry until it gets an entry here. The
// DoubleBool flags are fields too; a gate that begins with one already true does not have that
// cover's pieces switched off.
void registerGates(Registry& r) {
    r.add<Gate>("Gate")
        .field("gateString", &Gate::gateString)
        .field("gateNumberValue", &Gate::gateNumberValue)
        .field("topObjects", &Gate::topObjects)
        .field("mediumObjects", &Gate::mediumObjects)
        .field("bottomObjects", &Gate::bottomObjects)
        .field("fireRateCanvas", &Gate::fireRateCanvas)
        .field("rangeGateCanvas", &Gate::rangeGateCanvas)
        .field("tripleDoorCanvas", &Gate::tripleDoorCanvas)
        .field("doubleDoorCanvas", &Gate::doubleDoorCanvas)
        .field("twistDoorCanvas", &Gate::twistDoorCanvas)
        .field("materialGate", &Gate::materialGate)
        .field("fireRatePositiveMaterial", &Gate::fireRatePositiveMaterial)
        .field("rangeGatePositiveMaterial", &Gate::rangeGatePositiveMaterial)
        .field("fireRateNegativeMaterial", &Gate::fireRateNegativeMaterial)
        .field("rangeGateNegativeMaterial", &Gate::rangeGateNegativeMaterial)
        .field("tripleDoorMaterial", &Gate::tripleDoorMaterial)
        .field("doubleDoorMaterial", &Gate::doubleDoorMaterial)
        .field("twistDoorMaterial", &Gate::twistDoorMaterial)
        .field("topBool", &Gate::topBool)
        .field("mediumBool", &Gate::mediumBool)
        .field("bottomBool", &Gate::bottomBool)
        .field("gateValue", &Gate::gateValue)
        .field("topDoubleBool", &Gate::topDoubleBool)
        .field("mediumDoubleBool", &Gate::mediumDoubleBool)
        .field("bottomDoubleBool", &Gate::bottomDoubleBool)
        .field("gateText", &Gate::gateText)
        .field("types", &Gate::types)
        .field("isPositive", &Gate::isPositive)
        .check(&checkGate);
}

}  // namespace sawline
