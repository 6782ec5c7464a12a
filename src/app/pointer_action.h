#pragma once
// A pointer action in game screen pixels (origin bottom-left, y up): what a finger or the mouse
// does in one frame. The autoplay player answers every frame with these, and the window's input
// turns them into the same mouse events a person's hand makes.

#include <vector>

#include "platform/math.h"

namespace sawline {

class Scene;

struct PointerAction {
    enum class Kind { press, move, release };
    Kind kind = Kind::press;
    Vec2 position{0.0f};
};

// Acts on the pointer by itself every frame (the autoplay player), seeing the scene as it
// stands and the picture's size in pixels; `dt` is the frame's real time.
class PointerDriver {
  public:
    virtual ~PointerDriver() = default;
    virtual void drive(const Scene* scene, Vec2 screen, float dt,
                       std::vector<PointerAction>& out) = 0;
};

}  // namespace sawline
