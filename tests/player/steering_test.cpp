// Steering: the per-frame swipe value, the runner's sideways motion, turn and working area.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input.h"
#include "platform/path.h"
#include "player/player_controller.h"
#include "player/touch_input.h"
#include "shooting/game_controller.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using test::RunScene;
using test::TestWorld;

// Feeds one touch per frame.
class Finger : public InputSource {
  public:
    struct Step {
        int id;
        TouchPhase phase;
        float x;
    };
    std::vector<Step> next;
    // Hands over the queued touches and clears the queue, so a step lasts for one frame. A frame
    // with nothing queued calls setTouch for no finger; what becomes of a finger already down is
    // then up to Input.
    void sample(Input& input, Runtime&) override {
        for (const Step& s : next)
            input.setTouch(s.id, s.phase, {s.x, 600.0f});
        next.clear();
    }
};

// A running scene with the finger installed as its input source and TouchInput switched on. The
// source goes in before the first frame, and steering is enabled only after that frame, while no
// finger is down, so every test here starts without an earlier touch.
struct SteeringWorld {
    TestWorld world{RunScene{}.build()};
    Finger finger;
    TouchInput* touch = nullptr;
    SteeringWorld() {
        world.rt().setInputSource(&finger);
        world.frames(1);
        touch = world.get<TouchInput>("/Carrier/Runner");
        touch->setEnabled(true);
    }
    // Queues the touches for the coming frame, runs exactly that frame and returns the steering
    // value it left. Consecutive calls are therefore consecutive frames, and an empty list means a
    // frame without news from the finger.
    float step(std::vector<Finger::Step> steps) {
        finger.next = std::move(steps);
        world.frames(1);
        return touch->horizontal;
    }
};

// Each value is measured from the previous frame, not from where the touch began: 100 to 130 gives
// 30, and 130 to 110 gives -20 rather than 10.
TEST(TouchSteering, ValueIsTheFingerTravelOfOneFrame) {
    SteeringWorld s;
    EXPECT_FLOAT_EQ(s.step({}), 0.0f);  // no touch ever
    s.step({{0, TouchPhase::began, 100.0f}});
    EXPECT_NEAR(s.step({{0, TouchPhase::moved, 130.0f}}), 30.0f, 0.01f);
    EXPECT_NEAR(s.step({}), 0.0f, 0.01f);  // the resting finger reports stationary
    EXPECT_NEAR(s.step({{0, TouchPhase::moved, 110.0f}}), -20.0f, 0.01f);
    EXPECT_NEAR(s.step({{0, TouchPhase::ended, 110.0f}}), 0.0f, 0.01f);
}

// The second finger travels 60 while the first rests, so any share of its motion in the result
// would show against the expected 0.
TEST(TouchSteering, OnlyTheFirstTouchSteers) {
    SteeringWorld s;
    s.step({{0, TouchPhase::began, 100.0f}, {1, TouchPhase::began, 500.0f}});
    EXPECT_NEAR(s.step({{0, TouchPhase::stationary, 100.0f}, {1, TouchPhase::moved, 560.0f}}), 0.0f,
                0.01f);
}

// Cancelling differs from lifting: the last travel, 125 - 100 = 25, stays in force on frames
// without a touch. A new finger that then rests brings it back to 0.
TEST(TouchSteering, CancelledTouchKeepsTheLastTravelUntilTheNextTouchMoves) {
    SteeringWorld s;
    s.step({{0, TouchPhase::began, 100.0f}});
    s.step({{0, TouchPhase::moved, 125.0f}});
    EXPECT_NEAR(s.step({{0, TouchPhase::cancelled, 125.0f}}), 25.0f, 0.01f);
    EXPECT_NEAR(s.step({}), 25.0f, 0.01f);  // drifting
    s.step({{1, TouchPhase::began, 300.0f}});
    EXPECT_NEAR(s.step({{1, TouchPhase::stationary, 300.0f}}), 0.0f, 0.01f);
}

TEST(TouchSteering, ResetHorizontalClearsUntilTheNextMove) {
    SteeringWorld s;
    s.step({{0, TouchPhase::began, 100.0f}});
    s.step({{0, TouchPhase::moved, 140.0f}});
    // The touch has to be cancelled first. That leaves 40 standing with no finger to rewrite it,
    // whereas a finger still resting would bring the value to 0 even without the reset.
    s.step({{0, TouchPhase::cancelled, 140.0f}});
    s.touch->ResetHorizontal();
    EXPECT_NEAR(s.step({}), 0.0f, 0.01f);
}

// Regression: switched on while a finger was already down (the start tap held to fire),
// the first frame measured from a stale start and threw the runner to the edge of its lane.
TEST(TouchSteering, SwitchedOnWithAFingerDownStartsFromWhereTheFingerIs) {
    // Built by hand because SteeringWorld enables TouchInput before any finger can be down, and
    // this case needs the opposite order.
    TestWorld world{RunScene{}.build()};
    Finger finger;
    world.rt().setInputSource(&finger);
    world.frames(1);
    auto* touch = world.get<TouchInput>("/Carrier/Runner");
    finger.next = {{0, TouchPhase::began, 600.0f}};
    world.frames(1);
    touch->setEnabled(true);  // as the game start does
    finger.next = {{0, TouchPhase::stationary, 600.0f}};
    world.frames(1);
    EXPECT_NEAR(touch->horizontal, 0.0f, 0.01f);
}

// Regression: when the first finger lifted, the second became the first touch and its whole
// distance from the old start counted as one frame's travel.
TEST(TouchSteering, AnotherFingerBecomingTheFirstTouchGivesNoJump) {
    SteeringWorld s;
    s.step({{0, TouchPhase::began, 100.0f}, {1, TouchPhase::began, 600.0f}});
    s.step({{0, TouchPhase::ended, 100.0f}, {1, TouchPhase::stationary, 600.0f}});
    // Finger 1 is now the only touch and has not moved. Measured from finger 0's position it would
    // give 600 - 100 = 500 instead of 0.
    EXPECT_NEAR(s.step({{1, TouchPhase::stationary, 600.0f}}), 0.0f, 0.01f);
    EXPECT_NEAR(s.step({{1, TouchPhase::moved, 612.0f}}), 12.0f, 0.01f);
}

// A scene for driving PlayerController directly. The JSON given is merged key by key over the
// scene's controller settings before build() reads them, which is why the world is created in the
// constructor body. With TouchInput disabled, a test writes the steering value itself and it holds
// across frames.
struct RunnerWorld {
    RunScene run;
    std::unique_ptr<TestWorld> world;
    PlayerController* pc = nullptr;
    TouchInput* touch = nullptr;
    GameController* gc = nullptr;
    explicit RunnerWorld(nlohmann::json controller = {}) {
        for (auto& [k, v] : controller.items())
            run.playerController[k] = v;
        world = std::make_unique<TestWorld>(run.build());
        world->frames(1);
        pc = world->get<PlayerController>("/Carrier/Runner");
        touch = world->get<TouchInput>("/Carrier/Runner");
        gc = GameController::instance.get();
        touch->setEnabled(false);  // hold the steering value where a test puts it
        gc->isMovePlayer = true;
    }
    Transform& runner() { return world->find("/Carrier/Runner")->transform(); }
    // Degrees about the vertical axis. A turn to the negative side reads back as a large positive
    // angle, so -30 appears as 330.
    float yaw() { return toEuler(runner().localRotation()).y; }
};

// At 60 frames a second the expected step is 30 * 2 / 60 = 1 unit, well inside the working area,
// so the clamp cannot hide a wrong product.
TEST(RunnerMovement, SidewaysStepIsSteeringTimesSpeedTimesFrameTime) {
    RunnerWorld w;
    w.touch->horizontal = 30.0f;
    w.world->frames(1);
    EXPECT_NEAR(w.runner().localPosition().x, 30.0f * 2.0f / 60.0f, 1e-4f);
}

TEST(RunnerMovement, WorkingAreaClampsAtTheBoundAndSnapsWhenItShrinks) {
    RunnerWorld w;
    // 600 * 2 / 60 is 20 units a frame, far past the bound of 4, so the runner must stop exactly
    // on it.
    w.touch->horizontal = 600.0f;
    w.world->frames(10);
    EXPECT_FLOAT_EQ(w.runner().localPosition().x, 4.0f);
    w.touch->horizontal = -600.0f;
    w.world->frames(20);
    EXPECT_FLOAT_EQ(w.runner().localPosition().x, -4.0f);
    w.touch->horizontal = 0.0f;
    // With steering at 0 the runner stands at -4, outside the new bound. One frame must bring it
    // to -2.5, so the clamp has to work without any steering.
    w.pc->workingAreaNegative = -2.5f;
    w.world->frames(1);
    EXPECT_FLOAT_EQ(w.runner().localPosition().x, -2.5f);
}

// Each frame closes about a fifth of the remaining angle: 0 to 6 on the way to 30, then 30 to 24
// on the way back to 0. The long runs leave time for the remainder to fall below the tolerance.
TEST(RunnerMovement, TurnEasesTowardTheLimitOnTheSteeringSideAndBack) {
    RunnerWorld w({{"playerRotation", true}, {"rotationLimit", 30}});
    w.touch->horizontal = 0.01f;  // any steering targets the full limit
    w.world->frames(1);
    EXPECT_NEAR(w.yaw(), 6.0f, 0.3f);  // a fifth of the way
    w.world->frames(40);
    EXPECT_NEAR(w.yaw(), 30.0f, 0.1f);
    w.touch->horizontal = 0.0f;
    w.world->frames(1);
    EXPECT_NEAR(w.yaw(), 24.0f, 0.5f);
    w.touch->horizontal = -5.0f;
    w.world->frames(60);
    EXPECT_NEAR(w.yaw(), 330.0f, 0.1f);  // -30 degrees
}

TEST(RunnerMovement, RoadRotationOverridesTheTurn) {
    RunnerWorld w({{"playerRotation", true}, {"roadRotation", true}, {"rotationLimit", 30}});
    w.world->find("/Carrier")->transform().setLocalEulerAngles({0.0f, 12.0f, 0.0f});
    // Steering that would otherwise turn the runner about 6 degrees in the first frame, far more
    // than the tolerance below allows.
    w.touch->horizontal = 10.0f;
    w.world->frames(1);
    // The follower re-places the carrier each frame; the runner copies its local rotation.
    Quat carrier = w.world->find("/Carrier")->transform().localRotation();
    EXPECT_LT(angleBetween(w.runner().localRotation(), carrier), 0.01f);
}

TEST(RunnerMovement, RunsAtThirteenAfterTheStartAndStopsOnAWin) {
    RunnerWorld w;
    auto* follower = w.world->get<RoadFollower>("/Carrier");
    w.gc->isMovePlayer = false;
    w.world->frames(5);
    EXPECT_FLOAT_EQ(follower->speed, 0.0f);
    w.world->rt().invoke("/UI/StartPanel", "StartEvent", "OnMouseDowns", {});
    w.world->frames(60);
    EXPECT_FLOAT_EQ(follower->speed, 13.0f);
    // 60 frames at 13 units a second cover 13 units; the tolerance is just over one frame's
    // travel, 13 / 60 or about 0.22.
    EXPECT_NEAR(follower->travelledDistance, 13.0f, 0.25f);
    Vec3 onRoad = w.world->find("/Carrier")->transform().position();
    EXPECT_NEAR(onRoad.z, follower->travelledDistance, 1e-3f);
    w.world->rt().invoke("/Managers", "GameManager", "WinGame", {});
    w.world->frames(5);
    EXPECT_FLOAT_EQ(follower->speed, 0.0f);
    EXPECT_TRUE(w.pc->finishGame);
    EXPECT_TRUE(w.gc->isMovePlayer);  // still set, yet nothing moves
}

TEST(RunnerMovement, MediumStateWithMovePlayerSetChangesNeitherSteeringNorSpeed) {
    RunnerWorld w;
    auto* follower = w.world->get<RoadFollower>("/Carrier");
    // Neither 0 nor 13, the speeds the controller sets in the other tests, so an unchanged 7 shows
    // that nothing wrote to it.
    follower->speed = 7.0f;
    w.gc->mediumState = true;
    w.gc->isMovePlayer = true;
    w.touch->horizontal = 50.0f;
    w.world->frames(3);
    EXPECT_FLOAT_EQ(w.runner().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(follower->speed, 7.0f);
    w.gc->isMovePlayer = false;  // standing at the station: steering, no forward motion
    w.world->frames(1);
    EXPECT_GT(w.runner().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(follower->speed, 0.0f);
}

TEST(RunnerMovement, LossStopsSteeringButTheRunnerKeepsRolling) {
    RunnerWorld w;
    auto* follower = w.world->get<RoadFollower>("/Carrier");
    w.world->rt().invoke("/UI/StartPanel", "StartEvent", "OnMouseDowns", {});
    w.world->frames(2);
    w.world->rt().invoke("/Managers", "GameManager", "LoseGame", {});
    // Set after the loss, so no earlier frame can steer with it. Two frames at this value would
    // otherwise carry the runner to the bound at 4.
    w.touch->horizontal = 100.0f;
    w.world->frames(2);
    EXPECT_FLOAT_EQ(w.runner().localPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(follower->speed, 13.0f);
}

}  // namespace
}  // namespace sawline
