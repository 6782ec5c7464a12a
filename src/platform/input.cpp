/*
 * Keeps one frame's touch, pointer and axis state, which a source writes and the game then reads.
 * advanceFrame has to run before the source feeds a frame, because it wipes the press flag and the
 * axis travel.
 */
#include "platform/input.h"

#include <algorithm>

namespace sawline {

bool Input::pointerHeld() const {
    if (held_) return true;
    return std::any_of(touches_.begin(), touches_.end(), [](const Touch& t) {
        return t.phase != TouchPhase::ended && t.phase != TouchPhase::cancelled;
    });
}

float Input::axisRaw(std::string_view name) const {
    if (name == "Mouse X") return mouseX_;
    if (name == "Mouse Y") return mouseY_;
    return 0.0f;
}

void Input::advanceFrame() {
    // Finished touches must go before the loop below, which would otherwise turn them into
    // stationary ones.
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled;
    });
    for (Touch& t : touches_) {
        t.phase = TouchPhase::stationary;
        t.deltaPosition = Vec2(0.0f);
    }
    mouseX_ = 0.0f;
    mouseY_ = 0.0f;
    pressed_ = false;
}

void Input::setTouch(int fingerId, TouchPhase phase, Vec2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const Touch& t) { return t.fingerId == fingerId; });
    // A finger not yet known has no earlier position, so its delta is zero.
    if (it == touches_.end()) {
        if (phase == TouchPhase::began) pressed_ = true;
        touches_.push_back(Touch{fingerId, phase, position, Vec2(0.0f)});
        return;
    }
    // The delta needs the old position, so it is taken before the overwrite.
    it->deltaPosition = position - it->position;
    it->position = position;
    it->phase = phase;
}

void Input::setPointerHeld(bool held) {
    // Repeating true while already held is not a new press.
    if (held && !held_) pressed_ = true;
    held_ = held;
}

void Input::clear() {
    touches_.clear();
    held_ = false;
    pressed_ = false;
    mouseX_ = mouseY_ = 0.0f;
}

}  // namespace sawline
