/*
 * Passes one start request on to the scene's GameManager.
 */
#include "flow/start_event.h"

#include "flow/game_manager.h"
#include "platform/log.h"

namespace sawline {

void StartEvent::OnMouseDowns() {
    if (gameStarted) return;
    // Set before the manager is looked up, so a missing manager is logged once, not on each
    // request.
    gameStarted = true;
    GameManager* manager = GameManager::Instance(scene());
    if (!manager) {
        log().write("StartEvent: no GameManager to start the game");
        return;
    }
    manager->StartGame();
}

}  // namespace sawline
