#include "player/touch_input.h"

#include <limits>

#include "platform/clock.h"
#include "platform/input.h"
#include "platform/math.h"

namespace sawline {

void TouchInput::onEnabled() {
    // Switched on with a finger already down (the start tap held to fire, or a finger held
    // through a bonus road): measure travel from where the finger is now, not from a stale
    // position, or the first frame would throw the runner to the edge of its lane.
    if (input().touchCount() > 0) {
        const Touch& t = input().touch(0);
        startTouch = t.position.x;
        trackedFinger_ = t.fingerId;
    } else {
        trackedFinger_ = -1;
    }
}

void TouchInput::onFrame() {
    const Input& in = input();
    if (in.touchCount() > 0) {
        const Touch& t = in.touch(0);
        // The first touch is now another finger (the first one lifted): start from it afresh.
        if (t.fingerId != trackedFinger_) {
            startTouch = t.position.x;
            trackedFinger_ = t.fingerId;
        }
        if (t.phase == TouchPhase::began) startTouch = t.position.x;
        if (t.phase == TouchPhase::moved || t.phase == TouchPhase::stationary) {
            swipeDelta = t.position.x - startTouch;
            startTouch = t.position.x;
        }
        if (t.phase == TouchPhase::ended) swipeDelta = 0.0f;
    } else {
        trackedFinger_ = -1;
    }
    horizontal = smoothDamp(horizontal, swipeDelta, velocityX, 0.0f, -1.0f, clock().deltaTime());
}

void TouchInput::ResetHorizontal() {
    swipeDelta = 0.0f;
    horizontal = 0.0f;
}

}  // namespace sawline
