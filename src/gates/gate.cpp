/*
 * Sets a gate's look once in onBegin, then refreshes the number and watches the cover flags on
 * each frame. Other code sets a cover's broken flag; cleanUp answers it once, with the matching
 * DoubleBool as its memory, and starts one routine per piece that switches the piece off after a
 * delay.
 */
#include "gates/gate.h"

#include "platform/object.h"
#include "platform/ui_text.h"

namespace sawline {

void Gate::onBegin() {
    // Each kind shows its label and its panel material. A double door has its own label and
    // material as well, and no effect on the runner.
    switch (types) {
        case doorTypes::tripleDoor:
            if (tripleDoorCanvas) tripleDoorCanvas->setActive(true);
            setPanelMaterial(tripleDoorMaterial);
            break;
        case doorTypes::rangeDoorPositive:
            if (rangeGateCanvas) rangeGateCanvas->setActive(true);
            setPanelMaterial(rangeGatePositiveMaterial);
            break;
        case doorTypes::fireRateDoorPositive:
            if (fireRateCanvas) fireRateCanvas->setActive(true);
            setPanelMaterial(fireRatePositiveMaterial);
            break;
        case doorTypes::twistDoor:
            if (twistDoorCanvas) twistDoorCanvas->setActive(true);
            setPanelMaterial(twistDoorMaterial);
            break;
        case doorTypes::rangeDoorNegative:
            if (rangeGateCanvas) rangeGateCanvas->setActive(true);
            setPanelMaterial(rangeGateNegativeMaterial);
            break;
        case doorTypes::fireRateDoorNegative:
            if (fireRateCanvas) fireRateCanvas->setActive(true);
            setPanelMaterial(fireRateNegativeMaterial);
            break;
        case doorTypes::doubleDoor:
            if (doubleDoorCanvas) doubleDoorCanvas->setActive(true);
            setPanelMaterial(doubleDoorMaterial);
            break;
    }
}

void Gate::onFrame() {
    if (gateText) gateText->setInt(gateValue);
    // Tested on each frame, so a value raised during play changes the panel; at zero or below the
    // panel keeps the material it has.
    if (gateValue > 0) setPanelMaterial(fireRatePositiveMaterial);
    cleanUp(topObjects, topBool, topDoubleBool);
    cleanUp(mediumObjects, mediumBool, mediumDoubleBool);
    cleanUp(bottomObjects, bottomBool, bottomDoubleBool);
}

// `started` is the cover's own DoubleBool, passed by reference. It is set even when no cover is
// assigned, so later frames leave at the first test.
void Gate::cleanUp(const Ref<Object>& cover, bool broken, bool& started) {
    if (!broken || started) return;
    started = true;
    if (!cover) return;
    // Pieces go in batches of five, one batch per whole second.
    for (int i = 0; i < cover->childCount(); ++i) {
        // The integer division makes the batches: pieces 0 to 4 wait 0 s, 5 to 9 wait 1 s, and the
        // last of 12 pieces goes after 2 s.
        startRoutine(ActivateObject(Ref<Object>(cover->child(i)), static_cast<float>(i / 5)));
    }
}

// The handle is taken by value because the routine outlives the call that started it, and it is
// tested after the wait because the piece may be gone by then.
Routine Gate::ActivateObject(Ref<Object> obj, float delay) {
    co_await wait(delay);
    if (obj) obj->setActive(false);
}

void Gate::setPanelMaterial(const Material& m) {
    if (!materialGate) return;
    if (auto* renderer = materialGate->get<MeshRenderer>()) renderer->setMaterial(m);
}

}  // namespace sawline
