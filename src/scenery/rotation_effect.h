#pragma once
// Turns its object about its own up axis with the pointer's horizontal movement (a turntable).

#include "platform/component.h"
#include "platform/math.h"

namespace sawline {

class Registry;

class RotationEffect : public Component {
  private:
    float rotationSpeed = 100.0f;    // kept for scene data; the turn does not use it
    float maxRotationAngle = 45.0f;  // kept for scene data; the turn does not use it
    Quat initialRotation = identityQuat();

  public:
    void onBegin() override;
    void onFrame() override;

  private:
    friend void registerScenery(Registry& r);
};

}  // namespace sawline
