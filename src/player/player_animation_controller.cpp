/*
 * Keeps three handlers subscribed to the start, win and lose events while the component is
 * enabled. Their bodies are empty, so an event changes nothing here; a subscription added in
 * onEnabled needs its counterpart in onDisabled.
 */
#include "player/player_animation_controller.h"

#include "flow/game_manager.h"

namespace sawline {

void PlayerAnimationController::onEnabled() {
    GameManager::OnGameStart.subscribe<&PlayerAnimationController::OnStart>(this);
    GameManager::OnGameWin.subscribe<&PlayerAnimationController::OnWin>(this);
    GameManager::OnGameLose.subscribe<&PlayerAnimationController::OnLose>(this);
}

void PlayerAnimationController::onDisabled() {
    GameManager::OnGameStart.unsubscribe<&PlayerAnimationController::OnStart>(this);
    GameManager::OnGameWin.unsubscribe<&PlayerAnimationController::OnWin>(this);
    GameManager::OnGameLose.unsubscribe<&PlayerAnimationController::OnLose>(this);
}

}  // namespace sawline
