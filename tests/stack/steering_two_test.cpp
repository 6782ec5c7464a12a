// Steering of the stack runner: sideways motion within a symmetric working area, the turn,
// and when steering stops.

#include <gtest/gtest.h>

#include <memory>

#include "flow/game_manager.h"
#include "player/player_controller_two.h"
#include "player/touch_input.h"
#include "stack/stack.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::object;
using test::TestWorld;

// A runner under "/Track" with the steering and, unless a test asks otherwise, a Stack, next to a
// GameManager. Tests write touch->horizontal directly and then step frames.
struct SteerWorld {
    std::unique_ptr<TestWorld> world;
    PlayerControllerTwo* pc = nullptr;
    TouchInput* touch = nullptr;
    Stack* stack = nullptr;

    explicit SteerWorld(json controller = json::object(), bool withStack = true) {
        // Keeps a working area the test passed in and fills in 3 otherwise, so the limit is known
        // in every test.
        controller["workingArea"] = controller.value("workingArea", 3.0);
        // The swipe value is held where a test puts it.
        json comps = json::array({component("TouchInput", {{"enabled", false}}),
                                  component("PlayerControllerTwo", controller)});
        if (withStack) comps.push_back(component("Stack"));
        json track = object("Track", json::array(), json::array({object("Runner", comps)}));
        world = std::make_unique<TestWorld>(json{
            {"objects",
             json::array({object("Managers", json::array({component("GameManager")})), track})}});
        pc = world->get<PlayerControllerTwo>("/Track/Runner");
        touch = world->get<TouchInput>("/Track/Runner");
        stack = world->get<Stack>("/Track/Runner");
    }
    Transform& runner() { return world->find("/Track/Runner")->transform(); }
    // Position and yaw are read relative to the track, so a turned track does not change what they
    // mean.
    float x() { return runner().localPosition().x; }
    float yaw() { return toEuler(runner().localRotation()).y; }
};

// One frame at a swipe of 30 moves 30 * 2 / 60 = 1 unit, well inside the working area of 3, so the
// limit does not hide the step size.
TEST(StackSteering, StepsFromTheFirstFrameWithoutAGameStart) {
    SteerWorld w;
    w.touch->horizontal = 30.0f;
    w.world->frames(1);
    EXPECT_NEAR(w.x(), 30.0f * 2.0f / 60.0f, 1e-4f);
}

// A swipe of 600 asks for 20 units a frame, far past the limit of 3. Ten frames show that the
// runner stays on the edge instead of drifting over it or bouncing back.
TEST(StackSteering, WorkingAreaIsSymmetric) {
    for (float h : {600.0f, -600.0f}) {
        SteerWorld w;
        w.touch->horizontal = h;
        w.world->frames(10);
        EXPECT_FLOAT_EQ(w.x(), h > 0 ? 3.0f : -3.0f);
    }
}

// Each flag gets its own world, so neither can mask the other. Steering must look at the flag
// every frame: clearing it lets the very next frame move the runner.
TEST(StackSteering, PausesWhileTheStackReportsFinishOrCrash) {
    for (bool Stack::*flag : {&Stack::isFinish, &Stack::isCrashMan}) {
        SteerWorld w;
        w.touch->horizontal = 30.0f;
        w.stack->*flag = true;
        w.world->frames(3);
        EXPECT_FLOAT_EQ(w.x(), 0.0f);
        w.stack->*flag = false;
        w.world->frames(1);
        EXPECT_GT(w.x(), 0.0f);
    }
}

// The null instance is checked first, since a Stack left over from another test would make this
// one meaningless. No Stack has to count as neither finished nor crashed.
TEST(StackSteering, WithoutAStackSteeringJustRuns) {
    SteerWorld w(json::object(), false);
    EXPECT_EQ(Stack::instance.get(), nullptr);
    w.touch->horizontal = 30.0f;
    w.world->frames(1);
    EXPECT_GT(w.x(), 0.0f);
}

// Unlike the Stack's flags, a win or a loss is latched in the controller's own finishGame. The
// swipe is set only after the operation, so x stays exactly 0 if steering has stopped.
TEST(StackSteering, AWinOrALossStopsSteeringForGood) {
    for (const char* op : {"WinGame", "LoseGame"}) {
        SCOPED_TRACE(op);
        SteerWorld w;
        w.world->frames(1);
        ASSERT_TRUE(w.world->rt().invoke("/Managers", "GameManager", op, {}));
        w.touch->horizontal = 30.0f;
        w.world->frames(5);
        EXPECT_FLOAT_EQ(w.x(), 0.0f);
        EXPECT_TRUE(w.pc->finishGame);
    }
    // The game start changes nothing.
    SteerWorld w;
    w.world->frames(1);
    GameManager::OnGameStart.raise();
    w.touch->horizontal = 30.0f;
    w.world->frames(1);
    EXPECT_FALSE(w.pc->finishGame);
    EXPECT_GT(w.x(), 0.0f);
}

// Each frame closes about a fifth of the gap to the target: from 0 toward 30 gives 6, and on
// release from 30 toward 0 gives 24. After 41 frames the rest is far below the 0.1 allowed.
TEST(StackSteering, TurnsTowardTheSteeringSideUnlessTheTrackRotationIsCopied) {
    SteerWorld w({{"playerRotation", true}, {"rotationLimit", 30}});
    w.touch->horizontal = 0.01f;  // any steering targets the full limit
    w.world->frames(1);
    EXPECT_NEAR(w.yaw(), 6.0f, 0.3f);
    w.world->frames(40);
    EXPECT_NEAR(w.yaw(), 30.0f, 0.1f);
    w.touch->horizontal = 0.0f;
    w.world->frames(1);
    EXPECT_NEAR(w.yaw(), 24.0f, 0.5f);

    // With roadRotation on, the track's half turn is copied to the runner's local rotation, and
    // the swipe of 10 adds no turn of its own.
    SteerWorld copy({{"playerRotation", true}, {"roadRotation", true}, {"rotationLimit", 30}});
    copy.world->find("/Track")->transform().setLocalEulerAngles({0.0f, 180.0f, 0.0f});
    copy.touch->horizontal = 10.0f;
    copy.world->frames(1);
    EXPECT_LT(angleBetween(copy.runner().localRotation(), fromEuler({0.0f, 180.0f, 0.0f})), 0.01f);
}

}  // namespace
}  // namespace sawline
