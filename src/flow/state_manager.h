#pragma once
// Follows the game events with the game state and reports the level's progression to the
// analytics service.

#include "flow/game_state.h"
#include "platform/analytics.h"
#include "platform/singleton.h"

namespace sawline {

class StateManager : public Singleton<StateManager> {
  public:
    GameState gameState = GameState::None;
    // The map handed to the analytics with the most recent report (one entry at most).
    AnalyticsParams parameters;

    void onCreate() override;
    void onEnabled() override;
    void onDisabled() override;

    GameState CurrentState() const { return gameState; }
    void UpdateState(GameState state) { gameState = state; }

    void StartGame();
    void WinGame();
    void LoseGame();

  private:
    int currentLevelNumber() const;
};

}  // namespace sawline
