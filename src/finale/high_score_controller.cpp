#include "finale/high_score_controller.h"

#include "flow/game_manager.h"
#include "flow/progress_keys.h"
#include "platform/object.h"
#include "platform/scene.h"
#include "platform/store.h"
#include "player/player.h"

namespace sawline {

namespace {
constexpr Vec3 kTableTurn{0.0f, -90.0f, 0.0f};  // a quarter turn about the vertical axis
}  // namespace

void HighScoreController::onEnabled() {
    GameManager::OnGameStart.subscribe<&HighScoreController::OnStart>(this);
    GameManager::OnGameWin.subscribe<&HighScoreController::OnWin>(this);
}

void HighScoreController::onDisabled() {
    GameManager::OnGameStart.unsubscribe<&HighScoreController::OnStart>(this);
    GameManager::OnGameWin.unsubscribe<&HighScoreController::OnWin>(this);
}

void HighScoreController::OnStart() {
    beforeScore = store().getFloat(keys::kHighScore, 0.0f);
    InstantTable();
}

void HighScoreController::OnWin() {
    // Compared with the best as it was at the start, whether or not the avatar has stored the
    // new best in this same win already.
    Player* player = Player::Instance(scene());
    if (!player || !(player->highScoreValue > beforeScore)) return;
    const Object* carrier = player->object().parent();
    PlaceTable((carrier ? *carrier : player->object()).transform().position().z);
}

void HighScoreController::InstantTable() {
    if (store().getFloat(keys::kHighScore, 0.0f) > 0.0f)
        PlaceTable(store().getFloat(keys::kHighScoreZ, 0.0f));
}

void HighScoreController::PlaceTable(float z) {
    if (!highScoreObject) return;
    const Vec3 from = highScoreObject->transform().position();
    Object* table =
        scene().instantiate(*highScoreObject, {from.x, from.y, z}, fromEuler(kTableTurn));
    if (insPos) table->setParent(insPos.get(), true);
}

}  // namespace sawline
