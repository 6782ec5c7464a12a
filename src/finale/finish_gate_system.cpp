#include "finale/finish_gate_system.h"

#include "platform/colliders.h"
#include "platform/object.h"
#include "platform/rigidbody.h"
#include "platform/ui_text.h"

namespace sawline {

namespace {
constexpr float kMoneyCubeDrop = 10.0f;
}  // namespace

void FinishGateSystem::onFrame() {
    // A broken gate keeps the last value it showed.
    if (isBroken) return;
    if (finishValueText) finishValueText->setInt(finishGateValue);
    if (finishGateValue <= 0) Break();
}

void FinishGateSystem::Break() {
    // Without its collider the gate lets the runner (and saws) through.
    if (auto* box = object().get<BoxCollider>()) box->setEnabled(false);
    isBroken = true;
    if (partical) partical->setActive(true);
    if (finishArea) finishArea->setActive(false);
    if (finishPlane) finishPlane->setActive(false);
    if (finishMoneyCube) {
        if (auto* body = finishMoneyCube->get<Rigidbody>()) {
            body->setKinematic(false);
            body->setUseGravity(true);
            body->addImpulse({0.0f, -kMoneyCubeDrop, 0.0f});
        }
    }
}

}  // namespace sawline
