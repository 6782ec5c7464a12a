#pragma once
// Holds the runner's animation state machine and listens to the game events; the handlers
// leave the animation to the rules that drive it.

#include "platform/component.h"
#include "platform/handle.h"

namespace sawline {

class Animator;

class PlayerAnimationController : public Component {
  public:
    Ref<Animator> playerAnimator;

    void onEnabled() override;
    void onDisabled() override;

    void OnStart() {}
    void OnWin() {}
    void OnLose() {}
};

}  // namespace sawline
