/*
 * Registers the flow components with the fields and ops that are reachable by name. LevelManager
 * alone gets a check.
 */
#include "flow/game_manager.h"
#include "flow/level_manager.h"
#include "flow/start_event.h"
#include "flow/state_manager.h"
#include "platform/object.h"
#include "platform/registry.h"

namespace sawline {

namespace {
void checkLevels(const LevelManager& m, const SceneCheck& ctx) {
    // LoadLevelWithIndex needs this: past the last level it draws an index from 0 up to the list
    // size and uses it directly, which an empty list could not satisfy.
    if (m.levels.empty()) ctx.fail("levels", "a LevelManager needs at least one level object");
    for (const auto& level : m.levels) {
        if (!level) ctx.fail("levels", "every entry of levels must name an object");
    }
}
}  // namespace

void registerFlow(Registry& r) {
    // StartGame is not registered as an op, unlike the two methods that end a game.
    r.add<GameManager>("GameManager")
        .op("WinGame", &GameManager::WinGame)
        .op("LoseGame", &GameManager::LoseGame);
    r.add<StateManager>("StateManager").field("gameState", &StateManager::gameState);
    r.add<StartEvent>("StartEvent")
        .field("gameStarted", &StartEvent::gameStarted)
        .op("OnMouseDowns", &StartEvent::OnMouseDowns);
    r.add<LevelManager>("LevelManager")
        .field("levels", &LevelManager::levels)
        .op("LoadNextLevel", &LevelManager::LoadNextLevel)
        .op("ResetLevel", &LevelManager::ResetLevel)
        .check(&checkLevels);
}

}  // namespace sawline
