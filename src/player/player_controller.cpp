/*
 * Drives the runner from the steering value and the game events. onBegin finds the steering and
 * the road follower, OnStart sets the forward speed, and onFrame passes that speed to the follower
 * and calls Move for the sideways part. The flags mediumState and isMovePlayer in GameController
 * choose between running, standing at the station and doing nothing. A win or a loss sets
 * finishGame, which ends the per-frame work.
 */
#include "player/player_controller.h"

#include <algorithm>
#include <cmath>

#include "flow/game_manager.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/path.h"
#include "player/touch_input.h"
#include "shooting/game_controller.h"

namespace sawline {

void PlayerController::onEnabled() {
    GameManager::OnGameStart.subscribe<&PlayerController::OnStart>(this);
    GameManager::OnGameWin.subscribe<&PlayerController::OnWin>(this);
    GameManager::OnGameLose.subscribe<&PlayerController::OnLose>(this);
}

void PlayerController::onDisabled() {
    GameManager::OnGameStart.unsubscribe<&PlayerController::OnStart>(this);
    GameManager::OnGameWin.unsubscribe<&PlayerController::OnWin>(this);
    GameManager::OnGameLose.unsubscribe<&PlayerController::OnLose>(this);
}

void PlayerController::onBegin() {
    forwardSpeed = 0.0f;
    input = Ref<TouchInput>(object().get<TouchInput>());
    follower = Ref<RoadFollower>(object().getInParent<RoadFollower>());
}

void PlayerController::onFrame() {
    if (finishGame) return;
    GameController* gc = GameController::instance.get();
    if (!gc) return;
    if (gc->mediumState) {
        // At the station the runner stands still and can still be steered.
        if (!gc->isMovePlayer) {
            Move();
            if (follower) follower->speed = 0.0f;
        }
        return;
    }
    if (gc->isMovePlayer) {
        Move();
        if (follower) follower->speed = forwardSpeed;
    }
}

void PlayerController::Move() {
    float h = input ? input->horizontal : 0.0f;
    float dt = clock().deltaTime();
    Transform& t = transform();
    Vec3 p = t.localPosition();
    p.x += h * horizontalSpeed * dt;
    t.setLocalPosition(p);
    if (playerRotation) {
        // atan2(h, 0): +90 to the right, -90 to the left, 0 straight on.
        float a = radToDeg(std::atan2(h, 0.0f));
        // Any non-zero h becomes 90 degrees first, so with a limit of 30 a light swipe and a hard
        // one both aim at 30. rotationLimit must not be negative, since std::clamp needs ordered
        // bounds.
        a = std::clamp(a, -rotationLimit, rotationLimit);
        Quat target = fromEuler({0.0f, a, 0.0f});
        t.setLocalRotation(nlerp(t.localRotation(), target, 0.2f));
    }
    // Runs after the turn above and replaces it when both options are set.
    if (roadRotation) {
        if (Transform* parent = t.parent()) t.setLocalRotation(parent->localRotation());
    }
    p = t.localPosition();
    if (p.x < workingAreaNegative) {
        p.x = workingAreaNegative;
    } else if (p.x > workingAreaPositive) {
        p.x = workingAreaPositive;
    }
    t.setLocalPosition(p);
}

void PlayerController::OnStart() {
    forwardSpeed = 13.0f;
    if (input) input->setEnabled(true);
}

void PlayerController::OnWin() {
    finishGame = true;
    forwardSpeed = 0.0f;
    // onFrame returns early once finishGame is set, so the zero has to reach the follower here.
    if (follower) follower->speed = 0.0f;
}

void PlayerController::OnLose() {
    finishGame = true;
    forwardSpeed = 0.0f;
}

}  // namespace sawline
