/*
 * Drives position and scale from one running angle around the pose stored at the start, and puts
 * that pose back before switching the object off at the first touch or press.
 */
#include "presentation/tutorial_hand.h"

#include <cmath>
#include <numbers>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/object.h"

namespace sawline {

void TutorialHand::onBegin() {
    rest_ = transform().localPosition();
    restScale_ = transform().localScale();
}

void TutorialHand::onFrame() {
    const Input& in = input();
    if (in.touchCount() > 0 || in.pointerHeld() || in.pointerPressedThisFrame()) {
        transform().setLocalPosition(rest_);
        transform().setLocalScale(restScale_);
        object().setActive(false);
        return;
    }
    time_ += clock().unscaledDeltaTime();
    const float turn = 2.0f * std::numbers::pi_v<float> * time_ / std::max(period, 0.1f);
    // Pressed (a little smaller) while it sweeps, lifted at the ends.
    float press = 0.5f + 0.5f * std::cos(2.0f * turn);
    // press is 1 mid-sweep (turn 0) and 0 at the ends (turn a quarter circle), since its cosine
    // runs at twice the angle.
    transform().setLocalPosition(rest_ + Vec3(sweep * std::sin(turn), -12.0f * press, 0.0f));
    transform().setLocalScale(restScale_ * (1.0f - 0.1f * press));
}

}  // namespace sawline
