#pragma once
// Turns the first touch's horizontal travel into one steering value per frame.

#include "platform/component.h"

namespace sawline {

class TouchInput : public Component {
  public:
    // Screen pixels of finger travel this frame, positive to the right.
    float horizontal = 0.0f;
    float startTouch = 0.0f;
    float swipeDelta = 0.0f;
    float velocityX = 0.0f;

    void onEnabled() override;
    void onFrame() override;

    void ResetHorizontal();

  private:
    int trackedFinger_ = -1;  // the finger startTouch was last taken from; -1: none
};

}  // namespace sawline
