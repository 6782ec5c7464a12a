/*
 * Notes the money when the game starts, then, while the panel is active, shows the gain counting
 * up and the finish score. A text is rewritten only when its number changes; both shown numbers
 * start at -1, which no real value takes, so the first pass writes them.
 */
#include "presentation/run_summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "finale/finish_controller.h"
#include "platform/clock.h"
#include "platform/object.h"
#include "platform/ui_text.h"
#include "shooting/game_controller.h"
#include "shooting/ui_manager.h"

namespace sawline {

namespace {

void writeNumber(Text* text, char prefix, int value) {
    if (!text) return;
    char line[16] = {prefix};
    // to_chars adds no terminator, so the view ends at `end`. Prefix and a 32-bit int need at most
    // 12 characters.
    auto [end, ec] = std::to_chars(line + 1, line + sizeof line, value);
    if (ec == std::errc()) text->setText(std::string_view(line, end));
}

}  // namespace

void RunSummary::onFrame() {
    const GameController* gc = GameController::instance.get();
    if (!gc) return;
    // The run begins when the game lets the runner go; the shop is closed from then on.
    if (!running_) {
        const UIManager* ui = UIManager::Instance(scene());
        if (ui && ui->isGameStart) {
            running_ = true;
            startMoney_ = gc->money;
        }
        return;
    }
    if (!panel || !panel->activeInHierarchy()) return;
    // The first visible frame sets 0 instead of adding its delta, so the count starts from
    // nothing.
    shownFor_ = shownFor_ < 0.0f ? 0.0f : shownFor_ + clock().unscaledDeltaTime();
    float earned = std::max(0.0f, gc->money - startMoney_);
    float u = countTime > 0.0f ? std::clamp(shownFor_ / countTime, 0.0f, 1.0f) : 1.0f;
    // Fast at first, then slowing: with 200 earned, halfway through countTime gives 0.875 and
    // shows +175.
    float eased = 1.0f - (1.0f - u) * (1.0f - u) * (1.0f - u);
    int coins = static_cast<int>(std::lround(earned * eased));
    if (coins != shownCoins_) {
        shownCoins_ = coins;
        writeNumber(coinsText.get(), '+', coins);
    }
    // A currentScore of 2 shows x3; without a finish it shows x1.
    int score = finish ? std::max(1, finish->currentScore + 1) : 1;
    if (score != shownScore_) {
        shownScore_ = score;
        writeNumber(scoreText.get(), 'x', score);
    }
}

}  // namespace sawline
