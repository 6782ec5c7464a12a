#include "scenery/rotation_effect.h"

#include "platform/input.h"
#include "platform/transform.h"

namespace sawline {

namespace {
constexpr float kDegreesPerAxisUnit = -10.0f;
}  // namespace

void RotationEffect::onBegin() {
    initialRotation = transform().rotation();
}

void RotationEffect::onFrame() {
    // Per frame, not per second: the axis is already the pointer's travel since last frame.
    transform().rotate(kUp, kDegreesPerAxisUnit * input().axisRaw("Mouse X"), Space::self);
}

}  // namespace sawline
