// Best-score tables on the road: the stored best's table at the start of a run, a second one
// where a better run is won, and the one-shot effect spawner.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "flow/progress_keys.h"
#include "platform/object.h"
#include "platform/store.h"
#include "player/player.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::TestWorld;

// The z that a win has to store and mark. It differs from the other z values used here, so a table
// in the wrong place is noticed.
constexpr float kCarrierZ = 40.0f;

// The runner's score is written into the scene data, so a test can start and win at once without
// playing a run. The runner is a child of the carrier and has no position of its own.
json tableScene(float runScore) {
    json runner =
        object("Runner", json::array({component("AudioSource", {{"clip", "collect"}}),
                                      component("Player", {{"highScoreValue", runScore},
                                                           {"collectSound", "/Carrier/Runner"}})}));
    json carrier = object("Carrier", json::array(), json::array({runner}));
    carrier["position"] = {2, 0, kCarrierZ};
    // The tables' parent is moved and turned: placed tables keep their world pose.
    json tables = object("Tables");
    tables["position"] = {3, 1, -7};
    tables["rotation"] = {0, 30, 0};
    json managers = object(
        "Managers", json::array({component("GameManager"), component("StartEvent"),
                                 component("HighScoreController",
                                           {{"highScoreObject", "templates/high_score_table.json"},
                                            {"insPos", "/Tables"}})}));
    return {{"objects", {managers, carrier, tables}}};
}

// Loads the table scene with an optional stored best. start and win go through the managers by
// name, as a control in the scene would.
struct Tables {
    TestWorld world;
    Tables(float runScore, std::optional<float> best, float bestZ = 0.0f)
        : world(tableScene(runScore)) {
        // Score and z are stored together and before the first frame. With no best neither key
        // exists, as on a first run.
        if (best) {
            world.rt().store().setFloat(keys::kHighScore, *best);
            world.rt().store().setFloat(keys::kHighScoreZ, bestZ);
        }
        world.frames(1);
    }
    void start() { EXPECT_TRUE(world.rt().invoke("/Managers", "StartEvent", "OnMouseDowns", {})); }
    void win() { EXPECT_TRUE(world.rt().invoke("/Managers", "GameManager", "WinGame", {})); }
    // The children come in the order they were placed: the table from the start first, the one
    // from the win after it.
    std::vector<Object*> placed() { return world.find("/Tables")->children(); }
};

void expectTableAt(const Object* table, float z) {
    // The template stands at x -5.5, y 0.
    Vec3 p = table->transform().position();
    EXPECT_NEAR(p.x, -5.5f, 1e-4f);
    EXPECT_NEAR(p.y, 0.0f, 1e-4f);
    EXPECT_NEAR(p.z, z, 1e-4f);
    // The yaw of -90 is a world rotation. Had the table simply taken on its parent's frame, the
    // parent's 30 degrees would show up here.
    EXPECT_LT(angleBetween(table->transform().rotation(), fromEuler({0.0f, -90.0f, 0.0f})), 0.01f);
}

TEST(HighScoreTable, StartMarksOnlyAStoredBestAboveZero) {
    // A missing best and a stored 0 must act alike, even though the second comes with a z of 30
    // that could be used.
    for (std::optional<float> best : {std::optional<float>{}, std::optional<float>{0.0f}}) {
        Tables t(5.0f, best, 30.0f);
        t.start();
        EXPECT_TRUE(t.placed().empty());
    }
    Tables t(5.0f, 7.0f, 77.0f);
    t.start();
    ASSERT_EQ(t.placed().size(), 1u);
    expectTableAt(t.placed()[0], 77.0f);
}

TEST(HighScoreTable, WinMarksTheRunnerOnlyWhenItBeatsTheBestAtTheStart) {
    {
        // An equal score is not a better one: 7 against 7 adds no second table and leaves the
        // stored best alone.
        Tables t(7.0f, 7.0f, 77.0f);
        t.start();
        t.win();
        EXPECT_EQ(t.placed().size(), 1u);
        EXPECT_EQ(t.world.rt().store().getFloat(keys::kHighScore), 7.0f);
    }
    // 9 beats 7, so the win places a second table and replaces the stored pair.
    Tables t(9.0f, 7.0f, 77.0f);
    t.start();
    t.win();
    // Both the old and the new best show until the scene reloads; the avatar has stored the
    // new best under the carrier's z.
    ASSERT_EQ(t.placed().size(), 2u);
    expectTableAt(t.placed()[0], 77.0f);
    expectTableAt(t.placed()[1], kCarrierZ);
    EXPECT_EQ(t.world.rt().store().getFloat(keys::kHighScore), 9.0f);
    EXPECT_EQ(t.world.rt().store().getFloat(keys::kHighScoreZ), kCarrierZ);
}

TEST(HighScoreTable, EffectSpawnerInstantiatesOnceAtItsPosition) {
    json spawner = object(
        "Spawner",
        json::array({component("InsPartical", {{"partical", "templates/score_board.json"}})}));
    // The spawner is turned and has a parent, so the checks can show what the effect takes over:
    // the position, but neither the rotation nor the parent.
    spawner["position"] = {2, 1, 30};
    spawner["rotation"] = {0, 45, 0};
    TestWorld w(json{{"objects", {object("Parent", json::array(), json::array({spawner}))}}});
    // Several frames, because a spawner that fired in each of them would leave more than one
    // effect behind.
    w.frames(5);
    Object* fx = w.find("/ScoreBoard");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(fx->parent(), nullptr);
    EXPECT_EQ(fx->transform().position(), Vec3(2.0f, 1.0f, 30.0f));
    EXPECT_EQ(fx->transform().rotation(), identityQuat());
    // The two roots are Parent and a single ScoreBoard.
    EXPECT_EQ(w.scene().roots().size(), 2u);
}

}  // namespace
}  // namespace sawline
