/*
 * Multiplies the frame's turn onto the right of the local rotation, so axis stays the object's
 * own.
 */
#include "presentation/spin.h"

#include "platform/clock.h"
#include "platform/object.h"

namespace sawline {

void Spin::onFrame() {
    float turn = speed * clock().deltaTime();
    if (turn == 0.0f) return;
    Transform& t = transform();
    t.setLocalRotation(t.localRotation() * angleAxis(turn, axis));
}

}  // namespace sawline
