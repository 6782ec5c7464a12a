#pragma once
// The start screen's hint: a hand that presses and sweeps from side to side ("hold and swipe")
// until the player first touches the screen, when it switches itself off for the rest of the
// scene.

#include "platform/component.h"
#include "platform/math.h"

namespace sawline {

class TutorialHand : public Component {
  public:
    float sweep = 150.0f;  // reference pixels either side of where it stands
    float period = 1.8f;   // seconds for a sweep there and back

    void onBegin() override;
    void onFrame() override;

  private:
    Vec3 rest_{0.0f};
    Vec3 restScale_{1.0f};
    float time_ = 0.0f;
};

}  // namespace sawline
