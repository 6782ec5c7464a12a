// The runner's avatar on a real run: collectables, bonus roads and the best score of a win.

#include "player/player.h"

#include <gtest/gtest.h>

#include <string>

#include "flow/game_manager.h"
#include "flow/progress_keys.h"
#include "platform/audio.h"
#include "platform/haptics.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/runtime.h"
#include "platform/store.h"
#include "player/touch_input.h"
#include "shooting/game_controller.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::placed;
using test::RunScene;
using test::TestWorld;

// The run scene with the avatar on the runner, a camera and the coin flights to the HUD.
json avatarScene(int currentLevel, json extra = json::array(), json roads = json::array()) {
    // Objects are patched by index, so this relies on the order RunScene builds them in: 1 is the
    // level, 2 the carrier with the runner as its first child, 3 the UI. A change of that order
    // there breaks the lines below.
    RunScene s;
    s.extraObjects = std::move(extra);
    json scene = s.build();
    json& objects = scene["objects"];
    json& runner = objects[2]["children"][0];
    runner["components"].push_back(component("AudioSource", {{"clip", "collect"}}));
    // The score of 12 set here is the one the win test compares with the stored best.
    runner["components"].push_back(
        component("Player", {{"currentLevel", currentLevel},
                             {"highScoreValue", 12},
                             {"collectSound", "/Carrier/Runner#AudioSource"}}));
    runner["components"].push_back(
        component("PlayerAnimationController",
                  {{"playerAnimator", "/Carrier/Runner/Character/Hand#Animator"}}));
    json& ui = objects[3];
    ui["components"].push_back(
        component("MoneyToUI", {{"mainCam", "/Cam#Camera"},
                                {"activeObject", "templates/money_icon.json"},
                                {"targetPos", "/UI/MoneyPanel"}}));
    // Roads become children of the level, which is why the tests look them up as /Level/Bonus or
    // /Level/Side.
    for (const auto& road : roads)
        objects[1]["children"].push_back(road);
    // The camera goes in last: appending to the objects array can move its elements, and the ui
    // reference above points at one of them.
    json cam = object("Cam", json::array({component("Camera", {{"isMain", true}})}));
    cam["position"] = {0, 9, -11};
    cam["rotation"] = {30, 0, 0};
    objects.push_back(cam);
    return scene;
}

// A straight road with two anchors at height 0. Distance along it is z minus fromZ, so on a road
// from z -20 the point at z 10 lies 30 units along.
json road(const std::string& name, float x, float fromZ, float toZ) {
    return object(
        name, json::array({component("RoadPath", {{"anchors", {{x, 0, fromZ}, {x, 0, toZ}}}})}));
}

// Loads a scene, runs one frame and keeps pointers to the parts the tests watch. The world owns
// those objects, so the pointers are good only as long as this struct lives. The run itself
// doesn't begin until start() clicks the start panel.
struct AvatarRun {
    TestWorld world;
    RoadFollower* follower;
    TouchInput* steering;
    Object* runner;
    explicit AvatarRun(json scene) : world(std::move(scene)) {
        world.frames(1);
        follower = world.get<RoadFollower>("/Carrier");
        steering = world.get<TouchInput>("/Carrier/Runner");
        runner = world.find("/Carrier/Runner");
    }
    void start() { world.rt().click("/UI/StartPanel"); }
    // Runs until `done` holds, at most `limit` frames; false when it never did.
    template <class F>
    bool until(F done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds costs no frames,
        // and once more after the last frame so that its effect counts too.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            world.frames(1);
        }
        return done();
    }
    RoadPath* path(const std::string& p) { return world.get<RoadPath>(p); }
};

TEST(Avatar, CollectableGivesACoinFlightSoundAndPulseButNoMoney) {
    AvatarRun r(
        avatarScene(1, json::array({placed("templates/collectable.json", "Gem", {0, 0, 8})})));
    r.start();
    // Taken after the start click, so the comparison below covers only what happens from there to
    // the pickup.
    const float money = GameController::instance->money;
    Object* gem = r.world.find("/Gem");
    ASSERT_TRUE(r.until([&] { return !gem->activeSelf(); }, 120));
    EXPECT_EQ(r.world.find("/UI/MoneyPanel")->findChild("MoneyIcon") != nullptr, true);
    EXPECT_EQ(GameController::instance->money, money);
    bool sound = false;
    for (const PlayRecord& p : r.world.rt().audio().plays())
        sound = sound || (p.clip == "collect" && p.source == "/Carrier/Runner");
    EXPECT_TRUE(sound);
    // Must hold before back() is called, which is undefined on an empty list.
    ASSERT_FALSE(r.world.rt().haptics().pulses().empty());
    const PulseRecord& pulse = r.world.rt().haptics().pulses().back();
    EXPECT_EQ(pulse.preset, HapticPreset::MediumImpact);
    EXPECT_FALSE(pulse.forced);
}

// Main road along z at x 0; the bonus road runs parallel at x 10 from z 15; its end at z 40
// returns the runner to the main road.
json bonusScene(int currentLevel, int neededLevel) {
    // The entrance names the bonus road and the end gate it switches on; the end gate names the
    // main road. The bonus road goes on to z 100, so the runner meets the gate at z 40, 25 units
    // along, long before the road runs out.
    json extra = json::array({placed("templates/bonus_road_entrance.json", "Entrance", {0, 0, 10},
                                     {{"#BonusRoadController",
                                       {{"BonusPath", "/Level/Bonus"},
                                        {"endGateObject", "/End"},
                                        {"neededLevel", neededLevel}}}}),
                              placed("templates/bonus_road_end.json", "End", {10, 0, 40},
                                     {{"#BonusRoadController", {{"BonusPath", "/Level/Road"}}}})});
    return avatarScene(currentLevel, extra, json::array({road("Bonus", 10, 15, 100)}));
}

TEST(Avatar, BonusRoadTakesTheRunnerAwayAndBack) {
    AvatarRun r(bonusScene(1, 0));
    r.start();
    RoadPath* main = r.path("/Level/Road");
    RoadPath* bonus = r.path("/Level/Bonus");
    ASSERT_TRUE(r.until([&] { return r.follower->path == bonus; }, 120));
    // The entrance is met about 10 units along the main road, so a value under 0.5 shows that the
    // distance was restarted and not carried over.
    EXPECT_LT(r.follower->travelledDistance, 0.5f);  // from the bonus road's start
    EXPECT_FALSE(r.steering->enabled());
    EXPECT_EQ(r.steering->horizontal, 0.0f);
    EXPECT_TRUE(r.world.find("/End")->activeSelf());
    // After these frames the carrier must be on the bonus road's line at x 10 and the runner
    // centred on the carrier, with any sideways steering offset gone.
    r.world.frames(13);
    EXPECT_NEAR(r.world.find("/Carrier")->transform().position().x, 10.0f, 1e-3f);
    EXPECT_EQ(r.runner->transform().localPosition(), Vec3(0.0f, 1.0f, 0.0f));

    ASSERT_TRUE(r.until([&] { return r.follower->path == main; }, 300));
    // Back on the main road from the point nearest to where the bonus road ended.
    EXPECT_NEAR(r.follower->travelledDistance, 40.0f, 1.0f);
    EXPECT_TRUE(r.steering->enabled());
    r.world.frames(1);
    EXPECT_NEAR(r.world.find("/Carrier")->transform().position().x, 0.0f, 1e-3f);
}

// The level must be strictly above the needed one: 1 against 0 opens, 1 against 1 doesn't. A
// closed entrance changes nothing, so the path, the steering and the hidden end gate stay as they
// were.
TEST(Avatar, BonusRoadOpensOnlyAboveItsNeededLevel) {
    struct Case {
        int level, needed;
        bool opens;
    };
    for (const Case c : {Case{1, 0, true}, Case{1, 1, false}, Case{2, 5, false}}) {
        SCOPED_TRACE(std::to_string(c.level) + " " + std::to_string(c.needed));
        AvatarRun r(bonusScene(c.level, c.needed));
        r.start();
        r.world.frames(70);  // past the entrance at z 10
        EXPECT_EQ(r.follower->path == r.path("/Level/Bonus"), c.opens);
        EXPECT_EQ(r.steering->enabled(), !c.opens);
        EXPECT_EQ(r.world.find("/End")->activeSelf(), c.opens);
    }
}

TEST(Avatar, BonusRoadEndSwitchesBackWhateverTheLevels) {
    json extra = json::array(
        {placed("templates/bonus_road_end.json", "End", {0, 0, 10},
                {{"#BonusRoadController", {{"BonusPath", "/Level/Side"}, {"neededLevel", 5}}}})});
    extra[0]["active"] = true;  // the end template starts hidden
    // Level 0 against a needed level of 5 would keep an entrance shut, so the switch below shows
    // that the end gate doesn't compare levels.
    AvatarRun r(avatarScene(0, extra, json::array({road("Side", -3, -20, 200)})));
    r.start();
    ASSERT_TRUE(r.until([&] { return r.follower->path == r.path("/Level/Side"); }, 120));
    EXPECT_NEAR(r.follower->travelledDistance, 30.0f, 1.0f);  // nearest to z 10
    EXPECT_TRUE(r.steering->enabled());
}

// A higher score is better and a tie isn't stored: 12 replaces 11.5 but leaves 12 and 20 alone.
// The position key is written only together with a new best score.
TEST(Avatar, WinStoresABetterScoreWithTheCarriersPosition) {
    struct Case {
        const char* name;
        float storedBest;  // < 0: nothing stored
        bool stores;
    };
    for (const Case c : {Case{"first win", -1.0f, true}, Case{"worse", 20.0f, false},
                         Case{"equal", 12.0f, false}, Case{"better", 11.5f, true}}) {
        SCOPED_TRACE(c.name);
        AvatarRun r(avatarScene(1));
        KeyValueStore& store = r.world.rt().store();
        if (c.storedBest >= 0.0f) store.setFloat(keys::kHighScore, c.storedBest);
        // The run is never started, so the distance is set by hand, and one frame lets the
        // follower put the carrier at z 30 before the win reads its position.
        r.follower->travelledDistance = 30.0f;
        r.world.frames(1);
        r.world.rt().invoke("/Managers", "GameManager", "WinGame", {});
        // The fallback of -1 differs from every score used, so a missing key can't pass for a
        // stored one.
        EXPECT_EQ(store.getFloat(keys::kHighScore, -1.0f), c.stores ? 12.0f : c.storedBest);
        EXPECT_EQ(store.hasKey(keys::kHighScoreZ), c.stores);
        if (c.stores) {
            EXPECT_NEAR(store.getFloat(keys::kHighScoreZ), 30.0f, 1e-3f);
        }
    }
}

TEST(Avatar, HandlersLeaveTheEventsWhileTheRunnerIsOff) {
    AvatarRun r(avatarScene(1));
    // The events are static and have other listeners too, so the test compares against these sizes
    // and not against fixed totals.
    const std::size_t sizes[] = {GameManager::OnGameStart.size(), GameManager::OnGameWin.size(),
                                 GameManager::OnGameLose.size()};
    r.runner->setActive(false);
    // The avatar, its animation listener and the runner's controller each leave all three.
    EXPECT_EQ(GameManager::OnGameStart.size(), sizes[0] - 3);
    EXPECT_EQ(GameManager::OnGameWin.size(), sizes[1] - 3);
    EXPECT_EQ(GameManager::OnGameLose.size(), sizes[2] - 3);
    // Switching the runner back on must restore the earlier sizes exactly; a handler added twice
    // would make them larger.
    r.runner->setActive(true);
    EXPECT_EQ(GameManager::OnGameStart.size(), sizes[0]);
    EXPECT_EQ(GameManager::OnGameWin.size(), sizes[1]);
}

}  // namespace
}  // namespace sawline
