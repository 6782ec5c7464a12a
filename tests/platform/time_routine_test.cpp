// The clock, timed routines, repeating invocations and delayed calls.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/register_game.h"
#include "platform/component.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "support/temp_dir.h"

namespace sawline {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;

// Counts live instances, so a test sees when a routine's locals are released.
struct Sentinel {
    explicit Sentinel(int& live) : live_(&live) { ++*live_; }
    ~Sentinel() { --*live_; }
    Sentinel(const Sentinel&) = delete;
    Sentinel& operator=(const Sentinel&) = delete;
    int* live_;
};

// GCC 12 pairs the frame's sized delete with the promise's placement new in unoptimised
// builds and reports a mismatch that is not there; the frames do go back to their pool.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Runs routines on demand and notes the frame of every step.
class Timer : public Component {
  public:
    std::vector<std::string> steps;
    int live = 0;  // Sentinels alive in this component's routines

    void note(const std::string& what) {
        steps.push_back(what + "@" + std::to_string(clock().frameCount()));
    }
    void start(Routine r) { startRoutine(std::move(r)); }
    void repeat(float delay, float interval, InplaceFunction<void()> op) {
        invokeRepeating(delay, interval, std::move(op));
    }

    Routine waitOnce(float seconds) {
        Sentinel s(live);
        note("start");
        co_await wait(seconds);
        note("resumed");
    }
    Routine waitTwice(float first, float second) {
        Sentinel s(live);
        co_await wait(first);
        note("first");
        co_await wait(second);
        note("second");
    }
    // Deactivates (or destroys) its own object on the first resume, then waits again.
    Routine stopsItself(bool destroy) {
        Sentinel s(live);
        co_await nextFrame();
        note("stopping");
        if (destroy) {
            scene().destroy(object());
        } else {
            object().setActive(false);
        }
        note("stopped");
        co_await nextFrame();
        note("never");
    }
    // Starts a routine that deactivates the object before its first wait.
    Routine startsAStopper() {
        Sentinel s(live);
        note("outer");
        startRoutine(deactivateNow());
        note("outer continues");
        co_await nextFrame();
        note("never");
    }
    Routine deactivateNow() {
        Sentinel s(live);
        object().setActive(false);
        co_await nextFrame();
        note("never");
    }
};

#pragma GCC diagnostic pop

// A runtime with one Timer and a GameManager.
class World {
  public:
    World() {
        reg_.add<Timer>("Timer");
        registerAllComponents(reg_);
        std::ofstream(dir_.path() / "scene.json")
            << R"({"objects": [{"name": "T", "components": [{"type": "Timer"}]},
                               {"name": "Managers", "components": [{"type": "GameManager"}]}]})";
        RuntimeConfig cfg;
        cfg.contentRoot = dir_.path();
        rt_ = std::make_unique<Runtime>(reg_, cfg);
        rt_->loadSceneFile(dir_.path() / "scene.json");
        timer_ = rt_->scene()->findPath("/T")->get<Timer>();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            rt_->frame(1.0f / 60.0f);
    }
    Runtime& rt() { return *rt_; }
    Clock& clock() { return rt_->clock(); }
    Scheduler& scheduler() { return rt_->scheduler(); }
    Scene& scene() { return *rt_->scene(); }
    Timer* timer() { return timer_; }

  private:
    TempDir dir_;
    Registry reg_;
    std::unique_ptr<Runtime> rt_;
    Timer* timer_ = nullptr;
};

class TimeTest : public ::testing::Test {
  protected:
    void frames(int n) { w_.frames(n); }
    Clock& clock() { return w_.clock(); }
    Scheduler& scheduler() { return w_.scheduler(); }

    World w_;
    Timer* timer_ = w_.timer();
};

using GameClock = TimeTest;
using TimedRoutine = TimeTest;
using RepeatingInvoke = TimeTest;
using DelayedCall = TimeTest;

TEST_F(GameClock, TimeScaleSlowsGameTimeButNotRealTime) {
    EXPECT_EQ(clock().targetFrameRate(), 60);  // GameManager asks for it in onCreate
    frames(60);
    EXPECT_EQ(clock().frameCount(), 60u);
    EXPECT_NEAR(clock().time(), 1.0f, 1e-5f);
    EXPECT_NEAR(clock().deltaTime(), 1.0f / 60.0f, 1e-7f);
    clock().setTimeScale(0.5f);
    frames(60);
    EXPECT_NEAR(clock().time(), 1.5f, 1e-5f);
    EXPECT_NEAR(clock().unscaledTime(), 2.0f, 1e-5f);
    EXPECT_NEAR(clock().deltaTime(), 1.0f / 120.0f, 1e-7f);
    EXPECT_NEAR(clock().unscaledDeltaTime(), 1.0f / 60.0f, 1e-7f);
}

TEST_F(TimedRoutine, ResumesInTheFirstFrameWhoseGameTimeReachedTheWait) {
    struct Case {
        float seconds;
        float timeScale;
        std::uint64_t frame;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1},  // a wait of 0 lasts until the next frame
        {1.0f / 60.0f, 1.0f, 1}, {0.02f, 1.0f, 2},
        {0.5f, 1.0f, 30},        {1.0f, 1.0f, 60},  // sixty frames of 1/60 s make one second
        {0.5f, 0.5f, 60},                           // scaled game time
    };
    for (const Case& c : cases) {
        World fresh;
        fresh.clock().setTimeScale(c.timeScale);
        Timer* t = fresh.timer();
        t->start(t->waitOnce(c.seconds));
        EXPECT_EQ(t->steps, std::vector<std::string>{"start@0"}) << "runs at once to its wait";
        fresh.frames(static_cast<int>(c.frame) + 2);
        ASSERT_EQ(t->steps.size(), 2u);
        EXPECT_EQ(t->steps[1], "resumed@" + std::to_string(c.frame))
            << "wait " << c.seconds << " at scale " << c.timeScale;
        EXPECT_EQ(t->live, 0);
    }
}

TEST_F(TimedRoutine, WaitsAreCountedFromTheFrameTheyBegin) {
    frames(10);
    timer_->start(timer_->waitTwice(0.0f, 0.25f));
    frames(30);
    EXPECT_EQ(timer_->steps, (std::vector<std::string>{"first@11", "second@26"}));
    EXPECT_EQ(scheduler().routineCount(), 0u);
}

// Frames come from pooled chunks: more routines than a chunk holds all run, and finished ones
// give their frames back for the next ones.
TEST_F(TimedRoutine, ManyAtOnceRunAndGiveTheirFramesBack) {
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < 300; ++i)
            timer_->start(timer_->waitOnce(0.1f * static_cast<float>(i % 3)));
        EXPECT_EQ(timer_->live, 300);
        frames(15);  // the longest wait is 0.2 s
        EXPECT_EQ(timer_->live, 0);
        EXPECT_EQ(scheduler().framePool().liveBlocks(), 0u);
    }
    EXPECT_EQ(timer_->steps.size(), 1200u);
}

TEST_F(TimedRoutine, StopsWhenItsObjectIsDeactivatedOrDestroyed) {
    for (bool destroy : {false, true}) {
        World fresh;
        Timer* t = fresh.timer();
        t->start(t->waitOnce(1.0f));
        EXPECT_EQ(t->live, 1);
        EXPECT_EQ(fresh.scheduler().routineCount(), 1u);
        Object& obj = t->object();
        if (destroy) {
            fresh.scene().destroy(obj);
        } else {
            obj.setActive(false);
        }
        EXPECT_EQ(t->live, 0) << "locals released at once";
        EXPECT_EQ(fresh.scheduler().routineCount(), 0u);
        if (!destroy) {
            obj.setActive(true);  // it does not come back
            fresh.frames(90);
            EXPECT_EQ(t->steps, std::vector<std::string>{"start@0"});
        } else {
            fresh.frames(90);
        }
    }
}

TEST_F(TimedRoutine, StopsWhenItDeactivatesOrDestroysItsOwnObject) {
    for (bool destroy : {false, true}) {
        World fresh;
        Timer* t = fresh.timer();
        Ref<Timer> ref(t);
        t->start(t->stopsItself(destroy));
        fresh.frames(1);
        if (!destroy) {
            EXPECT_EQ(t->steps, (std::vector<std::string>{"stopping@1", "stopped@1"}));
            EXPECT_EQ(t->live, 0);
            t->object().setActive(true);
        }
        fresh.frames(3);
        EXPECT_EQ(fresh.scheduler().routineCount(), 0u);
        EXPECT_EQ(fresh.scheduler().framePool().liveBlocks(), 0u);
        if (!destroy) {
            EXPECT_EQ(t->steps.size(), 2u);
        }
        EXPECT_EQ(static_cast<bool>(ref), !destroy);
    }
}

// Fault: only the innermost running routine was spared when routines were stopped, so an
// outer routine whose nested routine deactivated the object had its frame destroyed while it
// was still running.
TEST_F(TimedRoutine, NestedRoutineDeactivatingTheObjectStopsBothSafely) {
    timer_->start(timer_->startsAStopper());
    EXPECT_EQ(timer_->steps, (std::vector<std::string>{"outer@0", "outer continues@0"}));
    EXPECT_FALSE(timer_->object().activeInHierarchy());
    EXPECT_EQ(timer_->live, 0);
    EXPECT_EQ(scheduler().routineCount(), 0u);
    timer_->object().setActive(true);
    frames(3);
    EXPECT_EQ(timer_->steps.size(), 2u);
    EXPECT_EQ(scheduler().framePool().liveBlocks(), 0u);
}

TEST_F(TimedRoutine, IsNotStartedOnAnInactiveObject) {
    LogCapture capture(w_.rt().log());
    timer_->object().setActive(false);
    timer_->start(timer_->waitOnce(0.0f));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0],
              "Coroutine couldn't be started because the object \"T\" is inactive");
    EXPECT_TRUE(timer_->steps.empty());
    EXPECT_EQ(timer_->live, 0);
    EXPECT_EQ(scheduler().framePool().liveBlocks(), 0u);
}

TEST_F(RepeatingInvoke, FirstAfterTheDelayThenEveryIntervalInGameTime) {
    std::vector<std::uint64_t> calls;
    Clock* c = &clock();
    timer_->repeat(0.5f, 0.25f, [&calls, c] { calls.push_back(c->frameCount()); });
    frames(60);
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{30, 45, 60}));
    clock().setTimeScale(0.5f);
    calls.clear();
    frames(60);
    EXPECT_EQ(calls, (std::vector<std::uint64_t>{90, 120}));
    // Gone with its component.
    w_.scene().destroy(timer_->object());
    calls.clear();
    frames(60);
    EXPECT_TRUE(calls.empty());
}

// Fault: the due call ran in place inside the list of invocations, so a call that added an
// invocation moved its own closure while it was running.
TEST_F(RepeatingInvoke, CallThatAddsAnInvocationKeepsItsOwnState) {
    std::vector<int> seen;
    struct State {
        Timer* timer;
        std::vector<int>* seen;
        int tag;
    };
    State state{timer_, &seen, 7};
    timer_->repeat(0.0f, 1.0f, [state] {
        for (int i = 0; i < 8; ++i)
            state.timer->repeat(10.0f, 1.0f, [] {});
        state.seen->push_back(state.tag);
    });
    frames(1);
    EXPECT_EQ(seen, std::vector<int>{7});
}

TEST_F(DelayedCall, RealTimeByDefaultScaledWhenAsked) {
    std::vector<std::string> calls;
    Clock* c = &clock();
    clock().setTimeScale(0.5f);
    scheduler().delayedCall(
        0.5f, [&calls, c] { calls.push_back("real@" + std::to_string(c->frameCount())); });
    scheduler().delayedCall(
        0.5f, [&calls, c] { calls.push_back("game@" + std::to_string(c->frameCount())); }, false);
    scheduler().delayedCall(
        1.0f, [&calls, c] { calls.push_back("second@" + std::to_string(c->frameCount())); });
    frames(70);
    EXPECT_EQ(calls, (std::vector<std::string>{"real@30", "game@60", "second@60"}));
    EXPECT_EQ(scheduler().delayedCallCount(), 0u);
}

TEST_F(DelayedCall, CallAddedFromADelayedCallRunsInALaterPass) {
    std::vector<std::string> calls;
    Clock* c = &clock();
    Scheduler* s = &scheduler();
    s->delayedCall(0.0f, [&calls, c, s] {
        calls.push_back("outer@" + std::to_string(c->frameCount()));
        s->delayedCall(
            0.0f, [&calls, c] { calls.push_back("inner@" + std::to_string(c->frameCount())); });
    });
    frames(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer@1", "inner@2"}));
}

}  // namespace
}  // namespace sawline
