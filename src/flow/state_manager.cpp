/*
 * Listens to GameManager's start, win and lose events while enabled and turns each into one
 * analytics report followed by a change of gameState. The handlers share `parameters`, which each
 * of them rebuilds around the current level number.
 */
#include "flow/state_manager.h"

#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/progress_keys.h"
#include "platform/runtime.h"
#include "platform/store.h"

namespace sawline {

void StateManager::onCreate() {
    runtime().analytics().initialize();
}

void StateManager::onEnabled() {
    GameManager::OnGameStart.subscribe<&StateManager::StartGame>(this);
    GameManager::OnGameLose.subscribe<&StateManager::LoseGame>(this);
    GameManager::OnGameWin.subscribe<&StateManager::WinGame>(this);
}

// Has to name the same three pairs as onEnabled; a subscription left behind would go on calling
// this object while it is disabled.
void StateManager::onDisabled() {
    GameManager::OnGameStart.unsubscribe<&StateManager::StartGame>(this);
    GameManager::OnGameLose.unsubscribe<&StateManager::LoseGame>(this);
    GameManager::OnGameWin.unsubscribe<&StateManager::WinGame>(this);
}

int StateManager::currentLevelNumber() const {
    if (LevelManager* levels = LevelManager::Instance(scene()))
        return levels->GetCurrentLevelIndex();
    // The stored level stands in when the scene has no LevelManager, with 1 as the default.
    return store().getInt(keys::kLevelText, 1);  // what the LevelManager would show
}

void StateManager::StartGame() {
    // A fresh map drops the previous entry; otherwise LevelStarted would still be there when
    // LevelCompleted is reported.
    parameters = AnalyticsParams{};
    parameters["LevelStarted"] = currentLevelNumber();
    runtime().analytics().levelStarted(currentLevelNumber(), parameters);
    gameState = GameState::OnStart;
}

void StateManager::WinGame() {
    parameters = AnalyticsParams{};
    parameters["LevelCompleted"] = currentLevelNumber();
    runtime().analytics().levelCompleted(parameters);
    gameState = GameState::OnWin;
}

void StateManager::LoseGame() {
    parameters = AnalyticsParams{};
    parameters["LevelFailed"] = currentLevelNumber();
    runtime().analytics().levelFailed(parameters);
    gameState = GameState::OnLose;
}

}  // namespace sawline
