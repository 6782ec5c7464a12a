/*
 * Steers the runner sideways and leaves forward motion alone. onFrame decides whether steering is
 * allowed, and Move then shifts local x, sets the rotation and clamps the position. The stack's
 * finish and crash flags are read afresh each frame, so they pause steering for as long as they
 * are set, while finishGame, set by a win or a loss, is not cleared here.
 */
#include "player/player_controller_two.h"

#include <algorithm>
#include <cmath>

#include "flow/game_manager.h"
#include "platform/clock.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/transform.h"
#include "player/touch_input.h"
#include "stack/stack.h"

namespace sawline {

void PlayerControllerTwo::onEnabled() {
    GameManager::OnGameStart.subscribe<&PlayerControllerTwo::OnStart>(this);
    GameManager::OnGameWin.subscribe<&PlayerControllerTwo::OnWin>(this);
    GameManager::OnGameLose.subscribe<&PlayerControllerTwo::OnLose>(this);
}

void PlayerControllerTwo::onDisabled() {
    GameManager::OnGameStart.unsubscribe<&PlayerControllerTwo::OnStart>(this);
    GameManager::OnGameWin.unsubscribe<&PlayerControllerTwo::OnWin>(this);
    GameManager::OnGameLose.unsubscribe<&PlayerControllerTwo::OnLose>(this);
}

void PlayerControllerTwo::onBegin() {
    input = Ref<TouchInput>(object().get<TouchInput>());
}

void PlayerControllerTwo::onFrame() {
    if (finishGame) return;
    // Without a stack in the scene there is no finish or crash to wait for.
    if (const Stack* stack = Stack::instance.get();
        stack && (stack->isFinish || stack->isCrashMan)) {
        return;
    }
    Move();
}

void PlayerControllerTwo::Move() {
    const float h = input ? input->horizontal : 0.0f;
    Transform& t = transform();
    Vec3 p = t.localPosition();
    // Scaled by frame time: h = 1 at speed 2 over 0.02 s moves the runner 0.04 units.
    p.x += h * horizontalSpeed * clock().deltaTime();
    t.setLocalPosition(p);
    if (playerRotation) {
        // atan2(h, 0): +90 to the right, -90 to the left, 0 straight on.
        const float a =
            std::min(std::max(radToDeg(std::atan2(h, 0.0f)), -rotationLimit), rotationLimit);
        // Closes a fifth of the remaining turn per call, so the runner eases toward the target.
        t.setLocalRotation(nlerp(t.localRotation(), fromEuler({0.0f, a, 0.0f}), 0.2f));
    }
    if (roadRotation) {
        if (Transform* parent = t.parent()) t.setLocalRotation(parent->localRotation());
    }
    p = t.localPosition();
    // Clamping comes last, so x ends inside the area whatever the step was. The default
    // workingArea of 0 pins the runner to x = 0.
    if (p.x > workingArea) {
        p.x = workingArea;
    } else if (p.x < -workingArea) {
        p.x = -workingArea;
    }
    t.setLocalPosition(p);
}

void PlayerControllerTwo::OnStart() {}

void PlayerControllerTwo::OnWin() {
    finishGame = true;
}

void PlayerControllerTwo::OnLose() {
    finishGame = true;
}

}  // namespace sawline
