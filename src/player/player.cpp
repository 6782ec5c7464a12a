/*
 * Reacts to what the runner touches and keeps the run's score. onContactEnter sorts a contact into
 * a pickup, the entrance of a bonus road or its end gate, and the private methods carry out the
 * change. Switching roads means giving the carrier's road follower another path and turning the
 * steering off or on. The win event compares the score with the stored best; event subscriptions
 * last from onEnabled to onDisabled.
 */
#include "player/player.h"

#include "flow/game_manager.h"
#include "flow/progress_keys.h"
#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/tween.h"
#include "player/touch_input.h"
#include "scenery/bonus_road_controller.h"
#include "scenery/scene_markers.h"
#include "shooting/money_to_ui.h"

namespace sawline {

namespace {
constexpr Vec3 kBonusRoadSeat{0.0f, 1.0f, 0.0f};  // lifted onto the bonus road, centred
constexpr float kSeatSeconds = 0.2f;
}  // namespace

void Player::onEnabled() {
    GameManager::OnGameStart.subscribe<&Player::OnStart>(this);
    GameManager::OnGameWin.subscribe<&Player::OnWin>(this);
    GameManager::OnGameLose.subscribe<&Player::OnLose>(this);
}

void Player::onDisabled() {
    GameManager::OnGameStart.unsubscribe<&Player::OnStart>(this);
    GameManager::OnGameWin.unsubscribe<&Player::OnWin>(this);
    GameManager::OnGameLose.unsubscribe<&Player::OnLose>(this);
}

void Player::onFrame() {
    if (!scoreByDistance) return;
    Object* carrier = object().parent();
    if (auto* follower = carrier ? carrier->get<RoadFollower>() : nullptr)
        highScoreValue = follower->travelledDistance;
}

void Player::onContactEnter(Object& other) {
    if (other.get<ColletableController>()) Collect(other);
    if (const auto* road = other.get<BonusRoadController>()) {
        // The level must be strictly greater: with a needed level of 3, level 3 stays on the main
        // road and level 4 enters.
        if (currentLevel > road->ReturnNeedLevelValue() && !road->EndGate()) EnterBonusRoad(*road);
        if (road->EndGate()) LeaveBonusRoad(*road);
    }
}

void Player::OnWin() {
    KeyValueStore& s = store();
    // An equal score leaves the stored best and its marker alone, and so does a NaN score, because
    // the comparison is negated.
    if (!(highScoreValue > s.getFloat(keys::kHighScore, 0.0f))) return;
    // The best-score marker goes where the carrier stands now.
    const Object* carrier = object().parent();
    s.setFloat(keys::kHighScore, highScoreValue);
    s.setFloat(keys::kHighScoreZ, (carrier ? *carrier : object()).transform().position().z);
}

void Player::Collect(Object& collectable) {
    // The money itself is not changed: the flight is the feedback.
    if (MoneyToUI* money = MoneyToUI::Instance(scene())) money->GoMoneyGo(transform().position());
    if (collectSound) collectSound->Play();
    collectable.setActive(false);
    runtime().haptics().playPreset(HapticPreset::MediumImpact, false);
}

void Player::EnterBonusRoad(const BonusRoadController& entrance) {
    // An entrance without a road would leave the runner unsteerable on the main road.
    if (!entrance.BonusPath) return;
    if (entrance.endGateObject) entrance.endGateObject->setActive(true);
    if (auto* follower = object().getInParent<RoadFollower>()) {
        follower->setPath(entrance.BonusPath.get());
        follower->travelledDistance = 0.0f;
    }
    if (auto* steering = object().get<TouchInput>()) {
        // PlayerController::Move reads the steering value without asking whether the component is
        // enabled, so disabling alone would let a leftover swipe keep pushing the runner sideways
        // off the seat.
        steering->ResetHorizontal();
        steering->setEnabled(false);
    }
    runtime().tweens().localMove(object(), kBonusRoadSeat, kSeatSeconds);
}

void Player::LeaveBonusRoad(const BonusRoadController& end) {
    if (!end.BonusPath) return;
    if (auto* follower = object().getInParent<RoadFollower>()) {
        // Back on the return road from the point nearest to the runner.
        follower->setPath(end.BonusPath.get());
        follower->OnPathChanged();
    }
    // Undoes the disabling in EnterBonusRoad, even when no follower was found.
    if (auto* steering = object().get<TouchInput>()) steering->setEnabled(true);
}

}  // namespace sawline
