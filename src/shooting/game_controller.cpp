/*
 * Loads the run's money, prices, stats and purchase counts at the start, then keeps them current
 * as upgrades are bought. Each purchase changes the field and writes it to the store in the same
 * call, so nothing waits for a later save. The frame update re-evaluates the buttons from those
 * same fields, which is how a purchase or a cube's reward shows up in the shop. Other components
 * reach this state through the instance set on creation.
 */
#include "shooting/game_controller.h"

#include <algorithm>

#include "flow/progress_keys.h"
#include "platform/haptics.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "platform/ui_button.h"
#include "shooting/breakable_obj.h"
#include "shooting/object_pool.h"
#include "shooting/ui_manager.h"

namespace sawline {

void GameController::onCreate() {
    instance = Ref<GameController>(this);
    hitEffects.reserve(16);
}

void GameController::onBegin() {
    // The hand gun starts switched off in scene data; the run state switches it on.
    if (player) {
        if (Object* hand = player->child(0)) {
            if (auto* gun = hand->get<ObjectPool>()) gun->setEnabled(true);
        }
    }
    KeyValueStore& s = store();
    // Each read passes the field's present value as the fallback, so a key that was never stored
    // leaves the scene's starting value in place.
    range = s.getFloat(keys::kPlayerRange, range);
    fireRate = s.getFloat(keys::kPlayerFireRate, fireRate);
    tutorialValue = s.getInt(keys::kTutorial, tutorialValue);
    money = s.getFloat(keys::kMoney, money);
    buySawMoneyValue = s.getFloat(keys::kSawPrice, buySawMoneyValue);
    fireRateMoneyValue = s.getFloat(keys::kFireRatePrice, fireRateMoneyValue);
    rangeMoneyValue = s.getFloat(keys::kRangePrice, rangeMoneyValue);
    // A count outside 0..4 (a damaged store) would let the shop sell more saws than there are
    // and give saws a finish-gate damage no saw upgrade gives.
    pressBuySaw = std::clamp(s.getInt(keys::kSawPurchases, pressBuySaw), 0, kMaxSawPurchases);
    pressFireRate = s.getInt(keys::kFireRatePurchases, pressFireRate);
    pressRange = s.getInt(keys::kRangePurchases, pressRange);
    sawPower = s.getInt(keys::kSawPower, sawPower);
    // Gives the queue room for every piece found in the scene, so that pieces joining it in play
    // need not make it reallocate.
    isPlaceObjects.reserve(countPieces(scene()));
}

void GameController::onFrame() {
    if (tutroial) tutroial->setActive(tutorialValue == 0);
    PlaceQueuedPieces();
    log().write("Fire rate", fireRate);
    ButtonInteractablesController();
}

void GameController::ButtonInteractablesController() {
    UIManager* ui = UIManager::Instance(scene());
    if (!ui) return;
    // The count tested is the number already bought: at 3 a fourth saw can still be sold, at 4 the
    // button goes dead however much money there is.
    if (ui->buySawButton)
        ui->buySawButton->interactable = money >= buySawMoneyValue && pressBuySaw <= 3;
    if (ui->fireRateButton)
        ui->fireRateButton->interactable = money >= fireRateMoneyValue && pressFireRate <= 8;
    if (ui->rangeButton)
        ui->rangeButton->interactable = money >= rangeMoneyValue && pressRange <= 8;
}

// The guards cap fire rate and range at nine purchases, as their buttons do, so that a direct
// call cannot buy a tenth while the label already reads "MAX".
void GameController::BuyFireRateFunction() {
    if (money < fireRateMoneyValue || pressFireRate >= kMaxFireRatePurchases) return;
    buyStatStep(fireRateMoneyValue, fireRate, pressFireRate, keys::kFireRatePrice,
                keys::kPlayerFireRate, keys::kFireRatePurchases);
}

void GameController::BuyRangeFunction() {
    if (money < rangeMoneyValue || pressRange >= kMaxRangePurchases) return;
    buyStatStep(rangeMoneyValue, range, pressRange, keys::kRangePrice, keys::kPlayerRange,
                keys::kRangePurchases);
}

void GameController::buyStatStep(float& price, float& stat, int& purchases,
                                 std::string_view priceKey, std::string_view statKey,
                                 std::string_view purchasesKey) {
    // price, stat and purchases refer to the controller's own fields. The old price has to be paid
    // before it is raised: with 900 money and a price of 500, 400 is left and the next step costs
    // 800.
    KeyValueStore& s = store();
    money -= price;
    s.setFloat(keys::kMoney, money);
    price += kPriceStep;
    s.setFloat(priceKey, price);
    purchases += 1;
    stat += 1.0f;
    s.setFloat(statKey, stat);
    s.setInt(purchasesKey, purchases);
    runtime().haptics().playPreset(HapticPreset::MediumImpact, false);
}

// Follows the same order as buyStatStep, but a saw adds 2 to an integer power, so four purchases
// add 8. The count also selects the saw template in ObjectPool, which makes the next newly made
// saw use the new model.
void GameController::BuySawFunction() {
    if (money < buySawMoneyValue || pressBuySaw > 3) return;
    KeyValueStore& s = store();
    money -= buySawMoneyValue;
    s.setFloat(keys::kMoney, money);
    buySawMoneyValue += kPriceStep;
    s.setFloat(keys::kSawPrice, buySawMoneyValue);
    pressBuySaw += 1;
    s.setInt(keys::kSawPurchases, pressBuySaw);
    sawPower += 2;
    s.setInt(keys::kSawPower, sawPower);
    runtime().haptics().playPreset(HapticPreset::MediumImpact, false);
}

}  // namespace sawline
