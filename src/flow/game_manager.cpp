/*
 * Sets a 60 frames per second target on creation and turns method calls into the shared events.
 */
#include "flow/game_manager.h"

#include "platform/clock.h"

namespace sawline {

void GameManager::onCreate() {
    clock().setTargetFrameRate(60);
}

void GameManager::StartGame() {
    OnGameStart.raise();
}
void GameManager::WinGame() {
    OnGameWin.raise();
}
void GameManager::LoseGame() {
    OnGameLose.raise();
}

}  // namespace sawline
