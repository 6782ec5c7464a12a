// Animation events: rate under a speed parameter, clip start and end, receivers, and receivers
// that interfere with the animator while it fires.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "animator_fixture.h"
#include "platform/log.h"

namespace sawline::testing {
namespace {

using Calls = std::vector<std::string>;

std::string event(float time, const std::string& call) {
    return R"({"time": )" + std::to_string(time) + R"(, "call": ")" + call + R"("})";
}

TEST_F(AnimatorTest, EventRateFollowsTheSpeedParameterWhateverThePhase) {
    // 0.5 s clip, 3600 frames at 60 a second, speed set every frame as the gun does.
    for (float speed : {1.0f, 2.0f, 3.5f, 100.0f}) {
        for (float phase : {0.0f, 0.1f, 0.25f, 0.49f}) {
            SCOPED_TRACE("speed " + std::to_string(speed) + ", event at " + std::to_string(phase));
            loadHand(loopingController("[" + event(phase, "Shoot") + "]"));
            for (int i = 0; i < 3600; ++i) {
                animator().setFloat("speed", speed);
                runtime_->frame(1.0f / 60.0f);
            }
            // At speed 1 a 0.5 s cycle gives 2 events a second, 120 in 60 s; speed 100 gives
            // 12000, over three cycles per update. An event at phase 0 also fires on entry, but
            // the cycle starting at exactly 60 s is left to the next update, so the count is the
            // same for each phase.
            EXPECT_EQ(probe().count("Shoot"), static_cast<int>(speed / 0.5f * 60.0f));
        }
    }
}

TEST_F(AnimatorTest, SpeedZeroHoldsAfterTheStartEvents) {
    loadHand(loopingController("[" + event(0.0f, "Mark") + ", " + event(0.25f, "Shoot") + "]", 0.5f,
                               0.0f));
    frames(600);
    // The event at 0 fires because the state is entered, not because time moves, and it does so
    // once rather than in each of the 600 updates.
    EXPECT_EQ(*probe().journal, Calls{"Mark"});
    EXPECT_FLOAT_EQ(animator().normalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, SeveralCyclesInOneUpdateFireInOrder) {
    // Speed 60: two 0.5 s cycles per 1/60 s update.
    loadHand(loopingController("[" + event(0.25f, "Shoot") + ", " + event(0.0f, "Mark") + "]", 0.5f,
                               60.0f));
    frames(2);
    // Two updates of 1 s make four cycles. The JSON lists Shoot first, yet Mark leads, so events
    // go by time and not by list order. The extra parentheses keep the commas in the braces from
    // splitting the macro's arguments.
    EXPECT_EQ(*probe().journal,
              (Calls{"Mark", "Shoot", "Mark", "Shoot", "Mark", "Shoot", "Mark", "Shoot"}));
}

TEST_F(AnimatorTest, NegativeSpeedPlaysBackwards) {
    loadHand(loopingController("[" + event(0.0f, "Mark") + ", " + event(0.4f, "Shoot") + "]", 0.5f,
                               -1.0f));
    frames(1);  // entry at 0, then back to 0.5 - 1/60
    EXPECT_EQ(*probe().journal, Calls{"Mark"});
    frames(7);  // down to 0.5 - 8/60 = 0.367: passes 0.4
    EXPECT_EQ(*probe().journal, (Calls{"Mark", "Shoot"}));
    // The time of a looping clip is not wrapped: 8/60 s backwards over a length of 0.5 s is about
    // -0.267, that is -1 for the cycle plus 0.733 for the place in it.
    EXPECT_NEAR(animator().normalizedTime(), -1.0f + (0.5f - 8.0f / 60.0f) / 0.5f, 1e-4f);
    frames(30);  // one more cycle back: 0 then 0.4 again
    EXPECT_EQ(*probe().journal, (Calls{"Mark", "Shoot", "Mark", "Shoot"}));
}

TEST_F(AnimatorTest, ClipStartAndEndEvents) {
    // Not looping: the start event fires on entry, the end event once on reaching the end.
    loadHand(R"({"layers": [{"states": [{"name": "Once", "clip": {"length": 0.5, "events": [)" +
             event(0.5f, "End") + ", " + event(0.0f, "Mark") + "]}}]}]}");
    frames(1);
    EXPECT_EQ(*probe().journal, Calls{"Mark"});
    frames(28);
    EXPECT_EQ(*probe().journal, Calls{"Mark"});
    frames(1);  // 30 / 60 s
    EXPECT_EQ(*probe().journal, (Calls{"Mark", "End"}));
    frames(60);
    EXPECT_EQ(*probe().journal, (Calls{"Mark", "End"}));
    // 90 updates would be 1.5 s, or 3 lengths, but a clip that does not loop holds its time at the
    // end.
    EXPECT_FLOAT_EQ(animator().normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, LoopingEndEventFiresAsEachCycleEnds) {
    loadHand(loopingController("[" + event(0.5f, "End") + "]"));
    frames(20);
    EXPECT_EQ(probe().count("End"), 0);  // not on entry
    frames(20);
    EXPECT_EQ(probe().count("End"), 1);
    frames(3560);  // 60 s in all: the 120th cycle ends with the next update
    EXPECT_EQ(probe().count("End"), 119);
}

TEST_F(AnimatorTest, OneArgumentOperationsReceiveTheEventNumber) {
    loadHand(loopingController(
        R"([{"time": 0.1, "call": "Hit", "argument": 2.5}, {"time": 0.2, "call": "Hit"}])"));
    // 15 updates cover 0.25 s, so each event fires once. The second has no "argument", and its
    // operation receives 0.
    frames(15);
    EXPECT_EQ(probe().arguments, (std::vector<float>{2.5f, 0.0f}));
}

TEST_F(AnimatorTest, SwitchedOffAnimatorNeitherAdvancesNorFiresAndResumes) {
    struct Case {
        const char* name;
        std::function<void(AnimatorTest&, bool)> setOn;
    };
    const std::vector<Case> cases = {
        {"animator disabled", [](AnimatorTest& t, bool on) { t.animator().setEnabled(on); }},
        {"object inactive", [](AnimatorTest& t, bool on) { t.hand().setActive(on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        loadHand(loopingController("[" + event(0.25f, "Shoot") + "]"));
        frames(10);
        float before = animator().normalizedTime();
        // The hand is looked up by path again on each call, so switching it back on depends on
        // findPath also finding inactive objects.
        c.setOn(*this, false);
        frames(120);
        EXPECT_FLOAT_EQ(animator().normalizedTime(), before);
        EXPECT_EQ(probe().count("Shoot"), 0);
        EXPECT_EQ(runtime_->animation().enabledCount(), 0u);
        c.setOn(*this, true);
        frames(6);  // 16 / 60 s: past 0.25
        EXPECT_EQ(probe().count("Shoot"), 1);
        // 10 updates before the pause and 6 after it make 16/60 s, divided by the 0.5 s length;
        // the 120 in between leave no trace.
        EXPECT_NEAR(animator().normalizedTime(), 32.0f / 60.0f, 1e-5f);
    }
}

TEST_F(AnimatorTest, EventWithoutReceiverLogsOneLine) {
    Runtime& rt = loadHand(
        loopingController("[" + event(0.1f, "Missing") + ", " + event(0.1f, "Shoot") + "]"));
    {
        LogCapture log(rt.log());
        frames(10);
        EXPECT_EQ(log.lines(), Calls{"AnimationEvent \"Missing\" has no receiver on /Hand"});
        EXPECT_EQ(probe().count("Shoot"), 1);
    }
    // A disabled component receives nothing.
    probe().setEnabled(false);
    LogCapture log(rt.log());
    // 40 updates reach 0.667 s, so the events at 0.1 come round once more, at 0.6. That includes
    // the one for Missing, which is why only Shoot's line is counted.
    frames(30);
    EXPECT_EQ(log.countOf("AnimationEvent \"Shoot\" has no receiver on /Hand"), 1u);
    EXPECT_EQ(probe().count("Shoot"), 1);
}

// Speed 30: one update covers 0.1 and 0.2 of the 0.5 s cycle.
std::string interferingController(const std::string& first) {
    // 30 times 1/60 s is 0.5 s, one full cycle, so in an undisturbed update the first operation is
    // followed by Shoot. A journal without Shoot shows that the receiver cut the update short.
    return loopingController("[" + event(0.1f, first) + ", " + event(0.2f, "Shoot") + "]", 0.5f,
                             30.0f);
}

TEST_F(AnimatorTest, ReceiverSwitchingTheAnimatorOffStopsItsUpdate) {
    struct Case {
        const char* op;
        std::function<void(AnimatorTest&)> revive;
    };
    const std::vector<Case> cases = {
        {"Deactivate", [](AnimatorTest& t) { t.hand().setActive(true); }},
        {"DisableAnimator", [](AnimatorTest& t) { t.animator().setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        loadHand(interferingController(c.op));
        frames(1);
        EXPECT_EQ(*probe().journal, Calls{c.op});
        frames(5);
        EXPECT_EQ(*probe().journal, Calls{c.op});
        c.revive(*this);
        frames(1);  // resumes after the event that stopped it
        // Shoot at 0.2 was still due when the update stopped at 0.1, so it comes first after the
        // revival. Then the operation at 0.1 of the next cycle fires and switches the animator off
        // again.
        EXPECT_EQ(*probe().journal, (Calls{c.op, "Shoot", c.op}));
    }
}

TEST_F(AnimatorTest, ReceiverDestroyingItsObjectIsSafe) {
    loadHand(interferingController("Destroy"));
    // The copied shared pointer keeps the journal alive when the Probe goes with its object. After
    // that probe() cannot be used, as it dereferences what findPath returns.
    auto journal = probe().journal;
    frames(3);
    EXPECT_EQ(*journal, Calls{"Destroy"});
    EXPECT_EQ(runtime_->scene()->findPath("/Hand"), nullptr);
    EXPECT_EQ(runtime_->animation().enabledCount(), 0u);
}

TEST_F(AnimatorTest, ReceiverRestartingTheStateStopsTheOldPass) {
    loadHand(interferingController("Restart"));
    for (int i = 0; i < 3; ++i) {
        frames(1);
        // play puts the time back to 0 and the rest of the update is dropped: the old pass does
        // not go on to Shoot at 0.2, and the new one does not advance until the next frame.
        EXPECT_FLOAT_EQ(animator().normalizedTime(), 0.0f);
    }
    EXPECT_EQ(*probe().journal, (Calls{"Restart", "Restart", "Restart"}));
}

TEST_F(AnimatorTest, AnimatorSpawnedByAnEventStartsWithTheNextUpdate) {
    Runtime& rt = loadHand(interferingController("Spawn"));
    LogCapture log(rt.log());
    frames(1);
    EXPECT_EQ(*probe().journal, (Calls{"Spawn", "Shoot"}));
    Animator* spawned = rt.scene()->findPath("/Spawned")->get<Animator>();
    EXPECT_FLOAT_EQ(spawned->normalizedTime(), 0.0f);
    EXPECT_EQ(rt.animation().enabledCount(), 2u);
    // The spawned animator now covers one whole cycle and misses a receiver once. Hand spawns
    // another object in this frame too, but that one waits for the next update and so adds no log
    // line.
    frames(1);
    EXPECT_NEAR(spawned->normalizedTime(), 1.0f, 1e-5f);
    // Its own events find no Probe on its object.
    EXPECT_EQ(log.countOf("AnimationEvent \"Spawn\" has no receiver on /Spawned"), 1u);
}

TEST_F(AnimatorTest, AnimatorsUpdateInCreationOrder) {
    const std::string controller =
        loopingController(R"([{"time": 0.1, "call": "Tell"}])", 0.5f, 1.0f);
    auto object = [&](const char* name) {
        return std::string(R"({"name": ")") + name +
               R"(", "components": [{"type": "Animator", "controller": )" + controller +
               R"(}, {"type": "Probe"}]})";
    };
    Runtime& rt = loadScene(R"({"objects": [)" + object("A") + ", " + object("B") + ", " +
                            object("C") + "]}");
    Animator& a = *rt.scene()->findPath("/A")->get<Animator>();
    // If switching on moved A to the end, the log would read B, C, A. Tell writes to the shared
    // log because each Probe has its own journal, which could not show the order between objects.
    a.setEnabled(false);
    a.setEnabled(true);  // keeps its place
    LogCapture log(rt.log());
    frames(10);
    EXPECT_EQ(log.lines(), (Calls{"event on A", "event on B", "event on C"}));
}

TEST_F(AnimatorTest, ExampleGunFiresFourTimesASecondAtSpeedTwo) {
    write("scene.json",
          R"({"objects": [{"name": "Hand", "components": [)"
          R"({"type": "Animator", "controller": "animators/gun.json"}, {"type": "Probe"}]}]})");
    RuntimeConfig cfg;
    // loadScene would make the temporary directory the content root. Here the controller reference
    // has to resolve in the project's content, while the scene file is opened by its full path.
    cfg.contentRoot = SAWLINE_CONTENT_DIR;
    runtime_ = std::make_unique<Runtime>(registry_, cfg);
    runtime_->loadSceneFile(root_ / "scene.json");
    EXPECT_EQ(dumpComponent(animator())["controller"], "animators/gun.json");

    frames(30);
    EXPECT_EQ(probe().count("Shoot"), 0);
    for (int i = 0; i < 3600; ++i) {
        animator().setBool("play", true);
        animator().setFloat("speed", 2.0f);
        runtime_->frame(1.0f / 60.0f);
    }
    EXPECT_EQ(probe().count("Shoot"), 240);
    // The fixture binds the FireAnimationEvent operation to Probe::Mark, so these calls are
    // journaled as Mark.
    EXPECT_EQ(probe().count("Mark"), 240);  // FireAnimationEvent
    animator().setBool("play", false);
    // A second without play has to bring the animator back to Idle, and the unchanged count of 240
    // shows that leaving the firing state adds no Shoot.
    frames(60);
    EXPECT_EQ(animator().currentStateName(), "Idle");
    EXPECT_EQ(probe().count("Shoot"), 240);
}

}  // namespace
}  // namespace sawline::testing
