// The upgrade shop: price ladders, caps, affordability, persistence of all four keys.

#include <gtest/gtest.h>

#include <array>

#include "flow/progress_keys.h"
#include "platform/haptics.h"
#include "platform/store.h"
#include "platform/ui_button.h"
#include "platform/ui_text.h"
#include "shooting/game_controller.h"
#include "support/run_scene.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using test::RunScene;
using test::TestWorld;

// The run scene with a chosen amount of money, after one frame. A store file that already holds
// money overrides that amount.
struct Shop {
    std::unique_ptr<TestWorld> world;
    GameController* gc = nullptr;
    explicit Shop(float money, TestWorld::Options options = {}) {
        RunScene run;
        run.gameController["money"] = money;
        world = std::make_unique<TestWorld>(run.build(), options);
        world->frames(1);
        gc = GameController::instance.get();
    }
    // Invokes the purchase by name and goes past the button, so it reaches the method's own checks
    // even when the button is not interactable.
    void buy(const char* op) { world->rt().invoke("/Managers", "GameController", op, {}); }
    Button* button(const char* name) {
        return world->get<Button>(std::string("/UI/UpdatePanel/") + name);
    }
    std::string price(const char* name) {
        return world->get<Text>(std::string("/UI/UpdatePanel/") + name + "/Price")->text();
    }
};

TEST(Shop, FireRateLadderStopsAtNinePurchasesAndShowsMax) {
    Shop shop(100000.0f);
    float spent = 0.0f;
    // Twelve tries are three more than the cap allows. A refused one leaves the money alone and
    // adds 0 to spent, so the sum covers the nine real purchases: 2700 plus 300 times 0 + 1 + ...
    // + 8 = 36, in all 13500.
    for (int i = 0; i < 12; ++i) {
        float before = shop.gc->money;
        shop.buy("BuyFireRateFunction");
        spent += before - shop.gc->money;
        shop.world->frames(1);
    }
    // P, P+300, ..., P+2400 with P = 300.
    EXPECT_FLOAT_EQ(spent, 9 * 300.0f + 300.0f * 36);
    EXPECT_EQ(shop.gc->pressFireRate, 9);
    // The rate starts at 10 and each purchase adds 1.
    EXPECT_FLOAT_EQ(shop.gc->fireRate, 19.0f);
    EXPECT_FALSE(shop.button("FireRate")->interactable);
    EXPECT_EQ(shop.price("FireRate"), "MAX");
    EXPECT_EQ(shop.world->get<Text>("/UI/UpdatePanel/FireRate/Price")->fontSize(), 48);
}

// Regression: the guard alone allowed a tenth fire-rate or range purchase by a direct call
// while the label already read "MAX".
TEST(Shop, DirectCallsCannotBuyATenthFireRateOrRange) {
    Shop shop(100000.0f);
    // The counters are put at the cap directly while there is plenty of money, so the cap is the
    // only ground for refusing.
    shop.gc->pressFireRate = 9;
    shop.gc->pressRange = 9;
    float money = shop.gc->money;
    shop.buy("BuyFireRateFunction");
    shop.buy("BuyRangeFunction");
    EXPECT_EQ(shop.gc->pressFireRate, 9);
    EXPECT_EQ(shop.gc->pressRange, 9);
    EXPECT_FLOAT_EQ(shop.gc->money, money);
}

TEST(Shop, SawUpgradesStopAtFourAndAddEightSawPower) {
    Shop shop(100000.0f);
    for (int i = 0; i < 6; ++i)
        shop.buy("BuySawFunction");
    shop.world->frames(1);
    EXPECT_EQ(shop.gc->pressBuySaw, 4);
    EXPECT_EQ(shop.gc->sawPower, 1 + 8);
    // The price rises with the fourth purchase as well, to 1700, although no fifth can be made;
    // the label shows MAX in its place.
    EXPECT_FLOAT_EQ(shop.gc->buySawMoneyValue, 500.0f + 4 * 300.0f);
    EXPECT_EQ(shop.price("Saw"), "MAX");
    EXPECT_FALSE(shop.button("Saw")->interactable);
}

// A stored saw count outside 0..4 (a damaged store) loads as the nearest one: -1 leaves four
// purchases, not five, and 9 none.
TEST(Shop, AStoredSawCountOutsideTheLadderLoadsClampedAndCapsThePurchases) {
    // Each row holds the stored count, the count after loading and the purchases still possible.
    // For -1 that is four purchases and a power of 1 + 2 * 4 = 9. For 9 it is none, and the power
    // stays at 1, since loading a count does not add the power of earlier purchases.
    for (const auto [stored, loaded, purchases] : {std::array{-1, 0, 4}, std::array{9, 4, 0}}) {
        test::TempDir dir;
        TestWorld::Options options;
        options.storeFile = dir / "progress.db";
        {
            Shop seed(0.0f, options);
            // Written after the first Shop has loaded its state, so the bad value first takes
            // effect in the Shop opened below.
            seed.world->rt().store().setInt(keys::kSawPurchases, stored);
        }
        Shop shop(100000.0f, options);
        EXPECT_EQ(shop.gc->pressBuySaw, loaded) << stored;
        for (int i = 0; i < 6; ++i)
            shop.buy("BuySawFunction");
        EXPECT_EQ(shop.gc->pressBuySaw, 4) << stored;
        EXPECT_EQ(shop.gc->sawPower, 1 + 2 * purchases) << stored;
    }
}

TEST(Shop, MoneyExactlyAtThePriceBuysAndLeavesZero) {
    // Exactly the first fire-rate price, to show that equal money is enough.
    Shop shop(300.0f);
    EXPECT_TRUE(shop.button("FireRate")->interactable);
    EXPECT_FALSE(shop.button("Range")->interactable);  // 400
    shop.world->rt().click("/UI/UpdatePanel/FireRate");
    EXPECT_FLOAT_EQ(shop.gc->money, 0.0f);
    // The button and its label follow at the next frame: with nothing left, the new price of 600
    // cannot be paid.
    shop.world->frames(1);
    EXPECT_FALSE(shop.button("FireRate")->interactable);
    EXPECT_EQ(shop.price("FireRate"), "600");
    // A press on a button that is not interactable does nothing.
    shop.world->rt().click("/UI/UpdatePanel/FireRate");
    EXPECT_EQ(shop.gc->pressFireRate, 1);
}

TEST(Shop, EachPurchasePulsesTheHaptics) {
    Shop shop(100000.0f);
    // Compared with a count taken just before, so requests made during the setup do not matter.
    std::size_t before = shop.world->rt().haptics().requestCount();
    shop.buy("BuyRangeFunction");
    EXPECT_EQ(shop.world->rt().haptics().requestCount(), before + 1);
}

TEST(Shop, APurchaseSurvivesARestartWithAllFourKeysAndGateBonusesDoNot) {
    auto dir = test::freshTempDir("shop");
    TestWorld::Options options;
    options.storeFile = dir / "progress.db";
    {
        Shop shop(1000.0f, options);
        shop.buy("BuyRangeFunction");
        // Changed in memory after the purchase has saved its keys, so nothing writes it to the
        // store and the restart is back at 10.
        shop.gc->fireRate += 5.0f;  // a gate bonus during the run
    }
    Shop again(1000.0f, options);
    // The scene again offers 1000, but the stored remainder wins: 1000 - 400 = 600. The next range
    // price is 400 + 300 = 700.
    EXPECT_FLOAT_EQ(again.gc->money, 600.0f);
    EXPECT_FLOAT_EQ(again.gc->rangeMoneyValue, 700.0f);
    EXPECT_EQ(again.gc->pressRange, 1);
    EXPECT_FLOAT_EQ(again.gc->range, 31.0f);
    EXPECT_FLOAT_EQ(again.gc->fireRate, 10.0f);
    const KeyValueStore& s = again.world->rt().store();
    EXPECT_FLOAT_EQ(s.getFloat(keys::kMoney), 600.0f);
    EXPECT_FLOAT_EQ(s.getFloat(keys::kRangePrice), 700.0f);
    EXPECT_EQ(s.getInt(keys::kRangePurchases), 1);
    EXPECT_FLOAT_EQ(s.getFloat(keys::kPlayerRange), 31.0f);
    std::filesystem::remove_all(dir);
}

TEST(Shop, TutorialHintShowsUntilALevelIsFinished) {
    Shop shop(0.0f);
    EXPECT_TRUE(shop.world->find("/UI/Tutorial")->activeSelf());
    // Set by hand in place of playing a level; the hint goes at the next frame.
    shop.gc->tutorialValue = 1;
    shop.world->frames(1);
    EXPECT_FALSE(shop.world->find("/UI/Tutorial")->activeSelf());
}

}  // namespace
}  // namespace sawline
