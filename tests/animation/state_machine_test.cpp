// Parameters, transitions and play().

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "animator_fixture.h"
#include "platform/log.h"

namespace sawline::testing {
namespace {

// Idle -> Firing while "play" holds; Firing (looping, 0.5 s) -> Idle when it stops; Firing ->
// Burst once "heat" passes 2; Burst (0.5 s, not looping) -> Idle at its end; any state -> Burst
// while "heat" is below -1.
const char* kMachine = R"({
  "parameters": [
    {"name": "play", "type": "bool"},
    {"name": "heat", "type": "float", "default": 0.5},
    {"name": "armed", "type": "bool", "default": true}
  ],
  "layers": [{
    "defaultState": "Idle",
    "anyState": [{"to": "Burst", "conditions": [{"parameter": "heat", "less": -1}]}],
    "states": [
      {"name": "Firing", "clip": {"length": 0.5, "loop": true, "events": [{"time": 0, "call": "Shoot"}]},
       "transitions": [
         {"to": "Idle", "conditions": [{"parameter": "play", "is": false}]},
         {"to": "Burst", "conditions": [{"parameter": "heat", "greater": 2}]}]},
      {"name": "Idle",
       "transitions": [{"to": "Firing", "conditions": [{"parameter": "play", "is": true},
                                                       {"parameter": "armed", "is": true}]}]},
      {"name": "Burst", "clip": {"length": 0.5},
       "transitions": [{"to": "Idle", "exitTime": 1}]}
    ]
  }]
})";

// Reads come first, so they show the defaults: "play" gives none and starts false, "armed" starts
// true and "heat" at 0.5.
TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    loadHand(kMachine);
    Animator& a = animator();
    EXPECT_FALSE(a.getBool("play"));
    EXPECT_TRUE(a.getBool("armed"));
    EXPECT_FLOAT_EQ(a.getFloat("heat"), 0.5f);

    a.setBool("play", true);
    a.setFloat("heat", 1.25f);
    EXPECT_TRUE(a.getBool("play"));
    EXPECT_FLOAT_EQ(a.getFloat("heat"), 1.25f);

    // A parameter can be reached by name or by index, and both lead to the same value. The ASSERT
    // stops the test before a -1, the answer for an unknown name, could be used as an index below.
    int heat = a.parameterIndex("heat");
    ASSERT_GE(heat, 0);
    a.setFloat(heat, -0.5f);
    EXPECT_FLOAT_EQ(a.getFloat(heat), -0.5f);
    EXPECT_EQ(a.parameterIndex("nope"), -1);
}

TEST_F(AnimatorTest, MisusedParametersLogOneLineAndChangeNothing) {
    Runtime& rt = loadHand(kMachine);
    Animator& a = animator();
    // One misuse and the exact log line it must cause. The calls capture the animator by reference
    // and some check the fallback value too: false for a missing bool, 0 for a missing float and
    // an empty name for a missing layer.
    struct Case {
        std::function<void()> call;
        std::string line;
    };
    const std::vector<Case> cases = {
        {[&] { a.setBool("x", true); }, "Animator on /Hand: parameter \"x\" does not exist"},
        {[&] { a.setFloat("x", 1.0f); }, "Animator on /Hand: parameter \"x\" does not exist"},
        {[&] { EXPECT_FALSE(a.getBool("x")); },
         "Animator on /Hand: parameter \"x\" does not exist"},
        {[&] { EXPECT_EQ(a.getFloat("x"), 0.0f); },
         "Animator on /Hand: parameter \"x\" does not exist"},
        {[&] { a.setFloat("play", 3.0f); },
         "Animator on /Hand: parameter \"play\" is a bool, not set as a float"},
        {[&] { a.setBool("heat", true); },
         "Animator on /Hand: parameter \"heat\" is a float, not set as a bool"},
        {[&] { a.setFloat(7, 1.0f); }, "Animator on /Hand: parameter index 7 does not exist"},
        {[&] { a.setFloat("heat", std::nanf("")); },
         "Animator on /Hand: parameter \"heat\" cannot be set to a value that is not finite"},
        {[&] { a.play("Nope"); }, "Animator on /Hand: state \"Nope\" does not exist in layer 0"},
        {[&] { EXPECT_EQ(a.currentStateName(2), ""); },
         "Animator on /Hand: layer 2 does not exist"},
    };
    // Each case gets a fresh capture, so the comparison sees the lines of that call alone. "x" is
    // misused four times and must be logged each time, not just the first.
    for (const Case& c : cases) {
        LogCapture log(rt.log());
        c.call();
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line});
    }
    // The cases shared one animator, so this checks their combined effect: the float 3 left "play"
    // false, the bool and the NaN left "heat" at 0.5, and playing "Nope" did not leave Idle.
    EXPECT_FALSE(a.getBool("play"));
    EXPECT_FLOAT_EQ(a.getFloat("heat"), 0.5f);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, BoolConditionsSwitchStatesOnTheNextUpdate) {
    loadHand(kMachine);
    Animator& a = animator();
    // Firing is listed first in the JSON, yet the machine rests in Idle, so "defaultState" picks
    // the start and not the order of the states.
    frames(3);
    EXPECT_EQ(a.currentStateName(), "Idle");

    a.setBool("play", true);
    a.setBool("armed", false);  // every condition must hold
    frames(2);
    EXPECT_EQ(a.currentStateName(), "Idle");

    a.setBool("armed", true);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Firing");
    EXPECT_EQ(probe().count("Shoot"), 1);  // entered and fired its time-0 event in that update

    // Firing has no exit time, so it is left at once, one update into its 0.5 s clip.
    a.setBool("play", false);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, FloatConditionsAndAnyStateTransitions) {
    loadHand(kMachine);
    Animator& a = animator();
    a.setBool("play", true);
    frames(1);
    ASSERT_EQ(a.currentStateName(), "Firing");

    // "play" stays true here, which keeps Firing -> Idle from hiding the result of the heat
    // condition.
    a.setFloat("heat", 2.0f);  // "greater" is strict
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Firing");
    a.setFloat("heat", 2.5f);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Burst");

    // play() enters Firing without any condition. With "heat" at -2, Firing -> Burst no longer
    // holds, so reaching Burst proves that the any-state transition was taken, while Firing ->
    // Idle was also open.
    a.play("Firing");
    a.setBool("play", false);
    a.setFloat("heat", -2.0f);  // the any-state transition comes before Firing -> Idle
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Burst");
    frames(3);  // and does not restart the state it leads to
    EXPECT_EQ(a.currentStateName(), "Burst");
    // The entering update and the three after it advance the clip by 4/60 s, and 4/60 divided by
    // 0.5 is 8/60. A restart on each update would leave 2/60.
    EXPECT_NEAR(a.normalizedTime(), 8.0f / 60.0f, 1e-5f);
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheNormalizedTime) {
    loadHand(kMachine);
    Animator& a = animator();
    a.play("Burst");
    // 0.5 s at 60 frames a second: 30 updates to reach the end, left on the update after.
    frames(30, 1.0f / 60.0f);
    // The 30th update brings the time to 1 but still ends in Burst: the exit is taken by the next
    // update, which finds the time already there.
    EXPECT_EQ(a.currentStateName(), "Burst");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 1.0f);
    frames(1);
    EXPECT_EQ(a.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayRestartsTheStateFromItsStart) {
    loadHand(kMachine);
    Animator& a = animator();
    a.setBool("play", true);
    // 10/60 s of a 0.5 s clip is 20/60, still inside the first loop, so "Shoot" has been called
    // once.
    frames(10);  // 1 update entering, 9 more at 1/60 s
    ASSERT_EQ(a.currentStateName(), "Firing");
    EXPECT_NEAR(a.normalizedTime(), 20.0f / 60.0f, 1e-5f);
    EXPECT_EQ(probe().count("Shoot"), 1);

    // Playing the state that is already current is a restart, not a no-op. The time reads 0 at
    // once, before another update runs.
    a.play("Firing");
    EXPECT_FLOAT_EQ(a.normalizedTime(), 0.0f);
    frames(1);
    EXPECT_EQ(probe().count("Shoot"), 2);  // its time-0 event fires again
    EXPECT_NEAR(a.normalizedTime(), 2.0f / 60.0f, 1e-5f);
}

TEST_F(AnimatorTest, NormalizedTimeCountsLoops) {
    loadHand(loopingController("[]"));
    // 1.25 s divided by 0.5 s is 2.5: two finished loops and half of the third. The value is not
    // wrapped back to the range 0 to 1.
    frames(75);  // 75 / 60 s of a 0.5 s loop
    EXPECT_NEAR(animator().normalizedTime(), 2.5f, 1e-4f);
}

}  // namespace
}  // namespace sawline::testing
