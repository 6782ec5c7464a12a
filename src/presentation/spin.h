#pragma once
// Turns its object steadily about one of its own axes: saw blades, coins and gems. Only the
// object's local rotation changes, so put it on a shape with no collider and nothing that reads
// its pose.

#include "platform/component.h"
#include "platform/math.h"

namespace sawline {

class Spin : public Component {
  public:
    Vec3 axis = kUp;       // in the object's own frame
    float speed = 360.0f;  // degrees per second of game time

    void onFrame() override;
};

}  // namespace sawline
