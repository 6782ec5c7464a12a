#pragma once
// Touches, the primary pointer and the raw pointer axes, as the game reads them this frame.
//
// A source (the headless input script or the window) feeds the state at the start of every
// frame. Touches carry over between frames: a touch that began or moved reports stationary in
// later frames until its source says otherwise, and a touch that ended or was cancelled is
// gone the frame after. The primary pointer is held while the source says so or while any
// touch is on the screen (a touch also reports as the primary pointer).

#include <string_view>
#include <vector>

#include "platform/math.h"

namespace sawline {

enum class TouchPhase { began, moved, stationary, ended, cancelled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::began;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
};

class Input {
  public:
    // Reading.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_[static_cast<std::size_t>(index)]; }
    bool pointerHeld() const;
    bool pointerPressedThisFrame() const { return pressed_; }
    Vec2 pointerPosition() const { return pointer_; }
    // Raw axes: "Mouse X" and "Mouse Y", pointer travel since the previous frame.
    float axisRaw(std::string_view name) const;
    Vec2 screenSize() const { return screen_; }

    // Feeding (sources only).
    void advanceFrame();
    void setTouch(int fingerId, TouchPhase phase, Vec2 position);
    void setPointerHeld(bool held);
    void setPointerPosition(Vec2 position) { pointer_ = position; }
    void addMouseAxis(float dx, float dy) {
        mouseX_ += dx;
        mouseY_ += dy;
    }
    void setScreenSize(Vec2 size) { screen_ = size; }
    void clear();

  private:
    std::vector<Touch> touches_;
    bool held_ = false;
    bool pressed_ = false;
    Vec2 pointer_{0.0f};
    float mouseX_ = 0.0f;
    float mouseY_ = 0.0f;
    Vec2 screen_{720.0f, 1280.0f};
};

// Feeds input at the start of every frame.
class Runtime;
class InputSource {
  public:
    virtual ~InputSource() = default;
    virtual void sample(Input& input, Runtime& runtime) = 0;
};

}  // namespace sawline
