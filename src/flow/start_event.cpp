#include "flow/start_event.h"

#include "flow/game_manager.h"

namespace sawline {

void StartEvent::OnMouseDowns() {
    if (gameStarted) return;
    gameStarted = true;
    GameManager::Instance(scene())->StartGame();
}

}  // namespace sawline
