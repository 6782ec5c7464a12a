// The HUD: panels on the game events, the level caption, price and money labels.

#include <gtest/gtest.h>

#include "flow/progress_keys.h"
#include "platform/store.h"
#include "platform/ui_text.h"
#include "shooting/game_controller.h"
#include "shooting/ui_manager.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using test::RunScene;
using test::TestWorld;

// The default run scene after one frame, with the game not yet started. Tests write to gc directly
// and run a frame to see the labels follow.
struct Hud {
    TestWorld world{RunScene{}.build()};
    UIManager* ui = nullptr;
    GameController* gc = nullptr;
    Hud() {
        world.frames(1);
        ui = UIManager::Instance(world.scene());
        gc = GameController::instance.get();
    }
    // Reads the object's own flag, so a panel can count as active under an inactive parent.
    bool active(const std::string& path) { return world.find(path)->activeSelf(); }
    Text* text(const std::string& path) { return world.get<Text>(path); }
};

TEST(Hud, PanelsFollowTheStartAndTheWin) {
    Hud h;
    EXPECT_TRUE(h.active("/UI/StartPanel"));
    EXPECT_TRUE(h.active("/UI/UpdatePanel"));
    EXPECT_FALSE(h.ui->isGameStart);
    // No frame is run between the click and the checks: the panels change within the click itself.
    h.world.rt().click("/UI/StartPanel");
    EXPECT_FALSE(h.active("/UI/StartPanel"));
    EXPECT_FALSE(h.active("/UI/UpdatePanel"));
    EXPECT_TRUE(h.active("/UI/MainPanel"));
    EXPECT_TRUE(h.active("/UI/MoneyPanel"));
    EXPECT_TRUE(h.ui->isGameStart);
    EXPECT_TRUE(h.gc->isMovePlayer);
    // Hidden by hand first, so that a win which switched this panel on would be noticed.
    h.world.find("/UI/MoneyPanel")->setActive(false);
    h.world.rt().invoke("/Managers", "GameManager", "WinGame", {});
    EXPECT_TRUE(h.active("/UI/WinPanel"));
    EXPECT_FALSE(h.active("/UI/MainPanel"));
    EXPECT_FALSE(h.active("/UI/MoneyPanel"));  // left as it was
}

TEST(Hud, LosePanelOnALoss) {
    Hud h;
    // The start panel has not been clicked, so it is the loss itself that hides the update panel.
    h.world.rt().invoke("/Managers", "GameManager", "LoseGame", {});
    EXPECT_TRUE(h.active("/UI/LosePanel"));
    EXPECT_FALSE(h.active("/UI/UpdatePanel"));
    EXPECT_FALSE(h.active("/UI/MainPanel"));
}

TEST(Hud, LevelCaptionShowsTheDisplayedLevelNumber) {
    Hud h;
    EXPECT_EQ(h.text("/UI/MainPanel/LevelText")->text(), "关卡 1");
    // The key changes after the caption was first set, and no frame follows, so the new number can
    // come only from the start click reading the store again.
    h.world.rt().store().setInt(keys::kLevelText, 7);
    h.world.rt().click("/UI/StartPanel");
    EXPECT_EQ(h.text("/UI/MainPanel/LevelText")->text(), "关卡 7");
}

TEST(Hud, MoneyAndPriceLabelsUseTheAmountFormatEveryFrame) {
    Hud h;
    Text* money = h.text("/UI/MoneyPanel/MoneyText");
    Text* saw = h.text("/UI/UpdatePanel/Saw/Price");
    h.gc->money = 999.0f;
    h.world.frames(1);
    EXPECT_EQ(money->text(), "999");
    EXPECT_EQ(money->fontSize(), 45);
    h.gc->money = 10000.0f;
    h.world.frames(1);
    EXPECT_EQ(money->text(), "10.0K");
    EXPECT_EQ(money->fontSize(), 35);
    h.gc->money = 2500000.0f;  // a million or more: the label stays
    h.world.frames(1);
    EXPECT_EQ(money->text(), "10.0K");

    h.gc->buySawMoneyValue = 1200.0f;
    // Three purchases are one short of the saw cap, so the price is shown; at four the label turns
    // to MAX in size 48.
    h.gc->pressBuySaw = 3;
    h.world.frames(1);
    EXPECT_EQ(saw->text(), "1,20K");
    h.gc->pressBuySaw = 4;
    h.world.frames(1);
    EXPECT_EQ(saw->text(), "MAX");
    EXPECT_EQ(saw->fontSize(), 48);

    Text* fire = h.text("/UI/UpdatePanel/FireRate/Price");
    h.gc->fireRateMoneyValue = 2700.0f;
    h.gc->pressFireRate = 8;
    h.world.frames(1);
    EXPECT_EQ(fire->text(), "2,70K");
    // MAX belongs to a count that is exactly at the cap of nine. Eleven gets neither a price nor
    // MAX, so the text from the frame before remains.
    h.gc->pressFireRate = 11;  // past the cap: the last label stays
    h.world.frames(1);
    EXPECT_EQ(fire->text(), "2,70K");
}

}  // namespace
}  // namespace sawline
