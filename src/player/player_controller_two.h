#pragma once
// Steering of the stack runner: moves the runner object sideways by the swipe value within a
// symmetric working area, optionally turning toward the steering side. Forward motion belongs
// to the stack itself. Steering stops while the stack run reports its finish or a crash, and
// for good once the level is won or lost.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Object;
class TouchInput;

class PlayerControllerTwo : public Component {
  public:
    float forwardSpeed = 0.0f;
    float horizontalSpeed = 2.0f;
    Ref<Object> playerModel;
    // Local x stays within [-workingArea, workingArea].
    float workingArea = 0.0f;
    bool finishGame = false;
    Ref<TouchInput> input;
    bool playerRotation = false;
    bool roadRotation = false;
    float rotationLimit = 0.0f;

    void onEnabled() override;
    void onDisabled() override;
    void onBegin() override;
    void onFrame() override;

    void OnStart();
    void OnWin();
    void OnLose();

  private:
    void Move();
};

}  // namespace sawline
