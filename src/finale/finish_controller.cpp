#include "finale/finish_controller.h"

#include "flow/game_manager.h"
#include "flow/progress_keys.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/tween.h"

namespace sawline {

namespace {
// Out of sight below the road: no best score yet, or one this level cannot show.
constexpr Vec3 kHiddenBoard{0.0f, -25.0f, 0.0f};
constexpr float kBoardHeight = 10.0f;
constexpr float kBoardAhead = 5.0f;  // beside the finish point, a little further on
constexpr float kSlideFromX = 5.0f;  // a new best slides in from the side
constexpr float kSlideSeconds = 0.5f;
}  // namespace

void FinishController::onCreate() {
    instance = Ref<FinishController>(this);
}

void FinishController::onEnabled() {
    GameManager::OnGameWin.subscribe<&FinishController::OnWin>(this);
}

void FinishController::onDisabled() {
    GameManager::OnGameWin.unsubscribe<&FinishController::OnWin>(this);
}

void FinishController::onBegin() {
    if (scoreBoard) {
        const Transform& t = scoreBoard->transform();
        scoreBoard = Ref<Object>(scene().instantiate(*scoreBoard, t.position(), t.rotation()));
    }
    maxScore = store().getInt(keys::kMaxScore, -1);
    // The stored best may come from another level: one this level has no finish point for
    // is treated like no best at all.
    std::optional<float> z = finishPointZ(maxScore);
    placeBoard(z ? Vec3{0.0f, kBoardHeight, *z + kBoardAhead} : kHiddenBoard);
}

void FinishController::OnWin() {
    if (currentScore <= maxScore) return;
    store().setInt(keys::kMaxScore, currentScore);
    Object* board = scoreBoard.get();
    std::optional<float> z = finishPointZ(currentScore);
    if (!board || board->isTemplate() || !z) return;
    placeBoard({kSlideFromX, kBoardHeight, *z + kBoardAhead});
    runtime().tweens().moveX(*board, 0.0f, kSlideSeconds).setEase(Ease::Linear);
}

std::optional<float> FinishController::finishPointZ(int score) const {
    if (score < 0 || score >= static_cast<int>(finishPoints.size())) return std::nullopt;
    const Object* point = finishPoints[static_cast<std::size_t>(score)].get();
    if (!point) return std::nullopt;
    return point->transform().position().z;
}

void FinishController::placeBoard(Vec3 position) {
    Object* board = scoreBoard.get();
    if (board && !board->isTemplate()) board->transform().setPosition(position);
}

}  // namespace sawline
