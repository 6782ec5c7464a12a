// The bundled level, played through the headless input scripts as a player would.

#include <gtest/gtest.h>

#include <fstream>

#include "app/input_script.h"
#include "finale/finish_controller.h"
#include "flow/level_manager.h"
#include "flow/progress_keys.h"
#include "flow/state_manager.h"
#include "platform/analytics.h"
#include "platform/path.h"
#include "platform/store.h"
#include "shooting/game_controller.h"
#include "shooting/object_pool.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using test::TestWorld;

struct BundledLevel {
    std::unique_ptr<TestWorld> world;
    InputScript script;
    explicit BundledLevel(const std::string& scriptName)
        : script(InputScript::fromFile(test::repositoryContent() / "scripts" / scriptName)) {
        std::ifstream in(test::repositoryContent() / "scenes" / "main.json");
        world = std::make_unique<TestWorld>(nlohmann::json::parse(in));
        world->rt().setInputSource(&script);
    }
    // Saws that became active this frame (new ones and reused ones).
    int step(std::vector<const Object*>& activeBefore) {
        world->frames(1);
        int fired = 0;
        std::vector<const Object*> active;
        for (Object* o : world->scene().roots()) {
            if (o->name() != "Saw" || !o->activeSelf()) continue;
            active.push_back(o);
            if (std::find(activeBefore.begin(), activeBefore.end(), o) == activeBefore.end())
                ++fired;
        }
        activeBefore = std::move(active);
        return fired;
    }
};

TEST(BundledLevel, RunnerRidesAtThirteenWithinItsWorkingAreaAndTheGunFiresAtTheFireRate) {
    BundledLevel level("level_demo.jsonl");
    auto* follower = level.world->get<RoadFollower>("/Carrier");
    Transform& runner = level.world->find("/Carrier/Runner")->transform();
    std::vector<const Object*> active;
    int shots = 0;
    float minX = 0.0f, maxX = 0.0f;
    for (int frame = 1; frame <= 150; ++frame) {
        shots += level.step(active);
        minX = std::min(minX, runner.localPosition().x);
        maxX = std::max(maxX, runner.localPosition().x);
    }
    ASSERT_TRUE(level.script.error().empty()) << level.script.error();
    // The start tap lands on frame 5; the runner rides from the next frame on.
    EXPECT_FLOAT_EQ(follower->speed, 13.0f);
    EXPECT_NEAR(follower->travelledDistance, 13.0f * 145.0f / 60.0f, 13.0f / 60.0f + 1e-3f);
    // The swipe went right, then left; the runner stayed inside [-4, 4].
    EXPECT_GT(maxX, 1.0f);
    EXPECT_LE(maxX, 4.0f);
    EXPECT_GE(minX, -4.0f);
    // Fire rate 10: the firing clip runs at speed 2, two cycles of 0.5 s per second.
    EXPECT_FLOAT_EQ(GameController::instance->fireRate, 10.0f);
    EXPECT_NEAR(shots, 4 * 145 / 60, 1);
}

TEST(BundledLevel, IsPlayedFromTheStartTapToAWinAtTheFinish) {
    BundledLevel level("level_full.jsonl");
    level.world->frames(3000);
    ASSERT_TRUE(level.script.error().empty()) << level.script.error();
    Runtime& rt = level.world->rt();
    EXPECT_EQ(StateManager::Instance(level.world->scene())->gameState, GameState::OnWin);
    const auto& reports = rt.analytics().reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[1].event, "levelStarted");
    EXPECT_EQ(reports[2].event, "levelCompleted");
    const KeyValueStore& store = rt.store();
    EXPECT_EQ(store.getInt(keys::kTutorial), 1);
    EXPECT_GE(store.getInt(keys::kMaxScore, -1), 0);
    EXPECT_GT(store.getFloat(keys::kHighScore), 250.0f);  // the distance run
    GameController* gc = GameController::instance.get();
    // The first level teaches steering and firing: the swipe took a fire-rate gate, and the
    // pick-ups paid.
    EXPECT_GT(gc->fireRate, 10.0f);
    EXPECT_GT(store.getFloat(keys::kMoney), 500.0f);
    auto* finish = level.world->get<FinishController>("/Course/Finish");
    EXPECT_EQ(store.getInt(keys::kMaxScore), finish->currentScore);
}

// Every level ends: with the strongest upgrades bought and the screen held from the start tap
// (no steering), each level is won within the time its road takes at the running speed, plus
// the station's stop; no fire power breaks the last finish gate, and nothing leaves the road.
TEST(BundledLevel, EveryLevelEndsInAWinWithTheStrongestUpgrades) {
    std::ifstream in(test::repositoryContent() / "scenes" / "main.json");
    const nlohmann::json scene = nlohmann::json::parse(in);
    const std::size_t levels =
        TestWorld(scene).scene().findComponent<LevelManager>()->levels.size();
    ASSERT_GE(levels, 10u);
    for (std::size_t level = 0; level < levels; ++level) {
        SCOPED_TRACE("level " + std::to_string(level + 1));
        TestWorld world(scene);
        KeyValueStore& store = world.rt().store();
        store.setInt(keys::kLevel, static_cast<int>(level));
        store.setFloat(keys::kPlayerFireRate, 40.0f);
        store.setFloat(keys::kPlayerRange, 40.0f);
        store.setInt(keys::kSawPurchases, GameController::kMaxSawPurchases);
        store.setInt(keys::kSawPower, 5);
        world.rt().loadScene("scene");
        InputScript hold = InputScript::fromText(
            R"({"frame": 5, "click": "/UI/StartPanel", "touches": [{"id": 0, "phase": "began", )"
            R"("x": 360, "y": 900}]})");
        world.rt().setInputSource(&hold);
        world.frames(5);
        const RoadPath* road = world.get<RoadFollower>("/Carrier")->path.get();
        ASSERT_NE(road, nullptr);
        const int limit = static_cast<int>((road->length() / 13.0f + 20.0f) * 60.0f);
        StateManager* state = StateManager::Instance(world.scene());
        int frames = 0;
        while (frames < limit && state->gameState != GameState::OnWin) {
            world.frames(1);
            ++frames;
        }
        EXPECT_EQ(state->gameState, GameState::OnWin) << "after " << frames << " frames";
        // The win came at a finish gate still standing on the road, not past its end.
        EXPECT_LT(world.get<RoadFollower>("/Carrier")->travelledDistance, road->length());
        world.rt().setInputSource(nullptr);
    }
}

}  // namespace
}  // namespace sawline
