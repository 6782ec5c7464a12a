/*
 * Watches the meter each frame and bursts the gift once when it is full. The burst changes the
 * shared GameController, which ObjectPool reads at its next shot, and frees the gift's pieces to
 * physics. The label and tag checks go on running afterwards.
 */
#include "shooting/gift_controller.h"

#include <string>

#include "platform/animator.h"
#include "platform/colliders.h"
#include "platform/numbers.h"
#include "platform/object.h"
#include "platform/random.h"
#include "platform/rigidbody.h"
#include "platform/runtime.h"
#include "platform/ui.h"
#include "shooting/game_controller.h"

namespace sawline {

namespace {
constexpr float kFull = 100.0f;
constexpr float kFireRateBonus = 7.0f;
constexpr float kSidePush = 35.0f;
constexpr float kVerticalPush = 15.0f;
constexpr float kMessageSeconds = 1.0f;
}  // namespace

void GiftController::onFrame() {
    // The label follows the fill image every frame, also after the burst: "%50".
    if (sliderText && fillValue)
        sliderText->setText("%" + fixedText(fillValue->fillAmount() * 100.0f, 0));
    // Tested before Burst in the frame, so after a burst this flag follows one frame later.
    if (object().compareTag(kUntagged)) isDoubleShoot = true;
    if (!slider || slider->value() < kFull) return;
    if (burst_) return;
    Burst();
}

void GiftController::Burst() {
    // Set first and not cleared again, so a meter refilled later cannot grant the bonus twice.
    burst_ = true;
    slider->object().setActive(false);
    slider->setValue(-1.0f);  // clamps to the meter's minimum
    if (textObj) textObj->setActive(true);
    if (GameController* gc = GameController::instance.get()) {
        gc->fireRate += kFireRateBonus;
        gc->adDoubleShoot = true;
    }
    object().setTag(kUntagged);  // saws no longer react to the gift
    if (particalObj) particalObj->setActive(false);
    if (animationObject) {
        if (auto* animator = animationObject->get<Animator>()) animator->setEnabled(false);
    }
    if (childGift) {
        for (Object* piece : childGift->children()) {
            auto* body = piece->get<Rigidbody>();
            if (body) {
                body->setUseGravity(true);
                body->setKinematic(false);
            }
            if (auto* box = piece->get<BoxCollider>()) box->setTrigger(false);
            // The side is drawn before the body test, so a piece without a body still uses up a
            // random number.
            const bool right = random().range(0, 2) == 1;
            if (!body) continue;
            if (right) {
                // The two impulses add up: a right-hand piece gets 35 sideways and 15 up, a
                // left-hand one 35 the other way and 15 down.
                body->addImpulse(kRight * kSidePush);
                body->addImpulse(kUp * kVerticalPush);
            } else {
                body->addImpulse(-kRight * kSidePush);
                body->addImpulse(-kUp * kVerticalPush);
            }
        }
    }
    // The call holds its own handle to the message, so hiding it does not depend on this
    // controller still existing.
    Ref<Object> message(textObj);
    runtime().scheduler().delayedCall(kMessageSeconds, [message] {
        if (message) message->setActive(false);
    });
}

}  // namespace sawline
