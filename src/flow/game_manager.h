#pragma once
// Holder of the three game-wide events. The events belong to the program, not to a scene:
// they outlive reloads, and subscribers add and remove their handlers as they are enabled and
// disabled.

#include "platform/events.h"
#include "platform/singleton.h"

namespace sawline {

class GameManager : public Singleton<GameManager> {
  public:
    static inline GameEvent OnGameStart;
    static inline GameEvent OnGameWin;
    static inline GameEvent OnGameLose;

    void onCreate() override;

    void StartGame();
    void WinGame();
    void LoseGame();
};

}  // namespace sawline
