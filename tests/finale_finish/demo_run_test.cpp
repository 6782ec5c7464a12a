// The finale demo level played headless: gems, a gift shot open, a bonus road there and back,
// finish gates worn down by the saws, and the settings panel.

#include <gtest/gtest.h>

#include <fstream>

#include "finale/finish_gate_system.h"
#include "platform/input.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/runtime.h"
#include "player/touch_input.h"
#include "settings/settings_button.h"
#include "shooting/game_controller.h"
#include "shooting/gift_controller.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::TestWorld;

// Takes the player's place by holding the pointer down at every sample. It gives no steering, so
// the run depends on the road and the firing alone.
class HoldFire : public InputSource {
  public:
    void sample(Input& input, Runtime&) override { input.setPointerHeld(true); }
};

json demoScene() {
    std::ifstream in(test::repositoryContent() / "scenes" / "finale_demo.json");
    return json::parse(in);
}

TEST(FinaleDemo, ARunCollectsShootsTakesTheBonusRoadAndWearsDownTheFinish) {
    TestWorld w(demoScene());
    HoldFire fire;
    w.rt().setInputSource(&fire);
    w.frames(2);
    // Read before the run starts, so that the gain from the gift can be measured against it later.
    const float fireRate = GameController::instance->fireRate;
    // Without this click the run does not begin, so a failure here ends the test at once.
    ASSERT_TRUE(w.rt().click("/UI/StartPanel"));

    auto* follower = w.get<RoadFollower>("/Carrier");
    auto* steering = w.get<TouchInput>("/Carrier/Runner");
    RoadPath* bonus = w.get<RoadPath>("/Levels/Demo/BonusRoad");
    bool rodeBonus = false;
    // The path is checked after each frame because the bonus road is only a stretch in the middle;
    // looking at the end would miss it.
    for (int f = 0; f < 1300; ++f) {
        w.frames(1);
        if (follower->path == bonus) {
            rodeBonus = true;
            // Steering has to be off for every frame on the bonus road and is checked to be on
            // again after the return.
            EXPECT_FALSE(steering->enabled());
        }
    }
    for (const char* gem : {"Gem1", "Gem2", "Gem3"})
        EXPECT_FALSE(w.find(std::string("/Levels/Demo/") + gem)->activeSelf()) << gem;
    EXPECT_GE(w.find("/UI/MoneyPanel/MoneyIcon")->childCount(), 3);  // and those of cash and chests

    auto* gift = w.get<GiftController>("/Levels/Demo/Gift");
    EXPECT_TRUE(gift->object().compareTag("Untagged"));
    // A lower bound and not an exact value: the run must have gained at least 7 over the rate at
    // its start.
    EXPECT_GE(GameController::instance->fireRate, fireRate + 7.0f);
    EXPECT_TRUE(GameController::instance->adDoubleShoot);

    EXPECT_TRUE(rodeBonus);
    EXPECT_EQ(follower->path, w.get<RoadPath>("/Levels/Demo/Road"));
    EXPECT_TRUE(steering->enabled());
    EXPECT_TRUE(w.get<FinishGateSystem>("/Levels/Demo/Finish/Gate0")->isBroken);

    ASSERT_TRUE(w.rt().click("/UI/Settings"));
    // Gives the panel time to finish opening before its final scale is compared.
    w.frames(12);
    EXPECT_TRUE(w.get<SettingsButton>("/UI/Settings")->open);
    EXPECT_FLOAT_EQ(w.find("/UI/Settings/SubPanel")->transform().localScale().x, 1.7f);
    // The world holds a plain pointer to fire, and fire, declared later, is destroyed first.
    // Taking it out here keeps the runtime from being left with a dead input source.
    w.rt().setInputSource(nullptr);
}

}  // namespace
}  // namespace sawline
