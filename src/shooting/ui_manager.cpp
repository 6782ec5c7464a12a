/*
 * Switches the panels when a game starts, is won or is lost, and keeps the money and price labels
 * current. Event handlers are attached while the component is enabled and drive the panels; the
 * labels instead poll the GameController every frame, so a purchase needs no notification to show
 * up. Starting a game also sets the flags that let the run begin.
 */
#include "shooting/ui_manager.h"

#include "flow/game_manager.h"
#include "flow/progress_keys.h"
#include "platform/object.h"
#include "platform/store.h"
#include "platform/ui_text.h"
#include "shooting/amount_format.h"
#include "shooting/game_controller.h"

namespace sawline {

namespace {
// An unassigned panel is skipped, which lets the handlers switch panels without testing each one.
void setActive(const Ref<Object>& o, bool active) {
    if (o) o->setActive(active);
}

// A price label: the amount format while below the cap, "MAX" at it; a counter past the cap
// (which the shop never produces) keeps its last label.
void priceLabel(const Ref<Text>& label, float price, int purchases, int cap) {
    if (!label) return;
    if (purchases <= cap) applyAmountFormat(*label, price);
    // Must follow the price line, which also runs at the cap: with a cap of 9, 8 purchases show
    // the price, while 9 write the price and then replace it with MAX.
    if (purchases == cap) {
        label->setFontSize(48);
        label->setText("MAX");
    }
}
}  // namespace

void UIManager::onEnabled() {
    GameManager::OnGameStart.subscribe<&UIManager::OnGameStart>(this);
    GameManager::OnGameWin.subscribe<&UIManager::OnGameWin>(this);
    GameManager::OnGameLose.subscribe<&UIManager::OnGameLose>(this);
}

// Mirrors onEnabled exactly; an event added there needs its removal here, or it would keep calling
// a disabled component.
void UIManager::onDisabled() {
    GameManager::OnGameStart.unsubscribe<&UIManager::OnGameStart>(this);
    GameManager::OnGameWin.unsubscribe<&UIManager::OnGameWin>(this);
    GameManager::OnGameLose.unsubscribe<&UIManager::OnGameLose>(this);
}

void UIManager::onBegin() {
    UpdateLevelText();
}

void UIManager::onFrame() {
    BuyFireRateTextController();
    BuyRangeTextController();
    BuySawTextController();
    MoneyTextController();
}

void UIManager::UpdateLevelText() {
    // Without a stored level the caption shows 1.
    if (levelText)
        levelText->setText("关卡 " + std::to_string(store().getInt(keys::kLevelText, 1)));
}

// Besides the panels, this sets isGameStart and, if a GameController exists, allows the player to
// move.
void UIManager::ShowMainPanel() {
    setActive(mainPanel, true);
    setActive(moneyPanel, true);
    isGameStart = true;
    setActive(updatePanel, false);
    if (GameController* gc = GameController::instance.get()) gc->isMovePlayer = true;
}

void UIManager::HideStartPanel() {
    setActive(startPanel, false);
}
void UIManager::HideMainPanel() {
    setActive(mainPanel, false);
}

// Hides the main panel itself, so the call is complete when made from outside; the second hide in
// OnGameWin changes nothing.
void UIManager::ShowWinPanel() {
    setActive(winPanel, true);
    setActive(updatePanel, false);
    setActive(mainPanel, false);
}

void UIManager::ShowLosePanel() {
    setActive(losePanel, true);
    setActive(updatePanel, false);
    setActive(mainPanel, false);
}

void UIManager::OnGameStart() {
    UpdateLevelText();
    ShowMainPanel();
    HideStartPanel();
}

void UIManager::OnGameWin() {
    ShowWinPanel();
    HideMainPanel();
}

void UIManager::OnGameLose() {
    ShowLosePanel();
    HideMainPanel();
}

void UIManager::MoneyTextController() {
    GameController* gc = GameController::instance.get();
    if (gc && moneyText) applyAmountFormat(*moneyText, gc->money);
}

void UIManager::BuyFireRateTextController() {
    if (GameController* gc = GameController::instance.get())
        priceLabel(fireRateText, gc->fireRateMoneyValue, gc->pressFireRate, 9);
}

void UIManager::BuyRangeTextController() {
    if (GameController* gc = GameController::instance.get())
        priceLabel(rangeText, gc->rangeMoneyValue, gc->pressRange, 9);
}

// The saw cap is 4, not 9: 3 purchases still show a price, 4 show MAX.
void UIManager::BuySawTextController() {
    if (GameController* gc = GameController::instance.get()) {
        if (!buySawText) return;
        if (gc->pressBuySaw <= 3) applyAmountFormat(*buySawText, gc->buySawMoneyValue);
        if (gc->pressBuySaw == 4) {
            buySawText->setFontSize(48);
            buySawText->setText("MAX");
        }
    }
}

}  // namespace sawline
