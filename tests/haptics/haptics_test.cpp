/*
 * Checks when a requested haptic pulse is played, skipped or handed to the device. Requests go
 * through playPreset, which answers whether the pulse played, while the service logs the outcome
 * and counts requests and plays. Two rules can hold a pulse back: a minimum interval, which force
 * overrides, and a HapticController in the scene that is not active and enabled, which force does
 * not override. Played pulses wait for the end of the frame before the device gets them.
 */
#include "platform/haptics.h"

#include <gtest/gtest.h>

#include "render_model/scene_fixture.h"

namespace sawline {
namespace {

using testing::SceneFixture;

// Without a controller in the scene nothing gates the pulses, which leaves the interval as the one
// rule at work.
constexpr const char* kNoController = R"({"objects": [{"name": "Player"}]})";
constexpr const char* kController = R"({"objects": [
    {"name": "Settings", "components": [{"type": "HapticController"}]}]})";

using P = HapticPreset;

TEST(HapticsInterval, PulsesWithinTheMinimumIntervalAreSkippedUnlessForced) {
    SceneFixture f;
    f.load(kNoController);
    HapticsService& h = f.runtime().haptics();
    f.runtime().clock().setTimeScale(0.0f);  // the interval is real time
    struct Step {
        float waitBefore;
        P preset;
        bool force;
        PulseResult result;
    };
    // The requests fall at 0, 0, 0.05, 0.10, 0.15, 0.20 and 0.25 s. A skipped pulse does not
    // restart the interval: the one at 0.10 plays despite the skip at 0.05. A forced one does:
    // 0.20 is 0.10 s after the last unforced play but only 0.05 s after the forced one, so it is
    // skipped.
    const Step steps[] = {
        {0.0f, P::LightImpact, false, PulseResult::played},
        {0.0f, P::LightImpact, false, PulseResult::skippedInterval},  // same frame
        {0.05f, P::MediumImpact, false, PulseResult::skippedInterval},
        {0.05f, P::MediumImpact, false, PulseResult::played},          // 0.1 s after the first
        {0.05f, P::LightImpact, true, PulseResult::played},            // forced
        {0.05f, P::LightImpact, false, PulseResult::skippedInterval},  // counts from the forced
        {0.05f, P::LightImpact, false, PulseResult::played},
    };
    int played = 0;
    for (const Step& s : steps) {
        // A step without a wait runs no frame, which keeps the first two requests in the same
        // frame.
        if (s.waitBefore > 0.0f) f.runtime().frame(s.waitBefore);
        EXPECT_EQ(h.playPreset(s.preset, s.force), s.result == PulseResult::played);
        played += s.result == PulseResult::played;
    }
    auto pulses = h.pulses();
    // Skipped requests are logged too, so the log matches the steps one to one. Stopping here on a
    // mismatch keeps steps[i] in range below.
    ASSERT_EQ(pulses.size(), std::size(steps));
    for (std::size_t i = 0; i < pulses.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pulses[i].result, steps[i].result);
        EXPECT_EQ(pulses[i].preset, steps[i].preset);
        EXPECT_EQ(pulses[i].forced, steps[i].force);
    }
    EXPECT_NEAR(pulses.back().time, 0.25, 1e-6);
    EXPECT_EQ(h.playedCount(), static_cast<std::uint64_t>(played));

    // With an interval of zero, even two requests in the same frame both play.
    h.setMinInterval(0.0f);
    EXPECT_TRUE(h.playPreset(P::LightImpact));
    EXPECT_TRUE(h.playPreset(P::LightImpact));
}

TEST(HapticsDevice, ReceivesThePlayedPulsesAtTheEndOfTheFrame) {
    SceneFixture f;
    f.load(kNoController);
    HapticsService& h = f.runtime().haptics();
    std::vector<P> delivered;
    h.setDevice([&](P p) { delivered.push_back(p); });
    h.playPreset(P::MediumImpact);
    h.playPreset(P::LightImpact);  // skipped
    h.playPreset(P::LightImpact, true);
    EXPECT_TRUE(delivered.empty());
    f.frames(1);
    EXPECT_EQ(delivered, (std::vector<P>{P::MediumImpact, P::LightImpact}));
    // A second frame without requests shows that delivered pulses are not sent again.
    f.frames(1);
    EXPECT_EQ(delivered.size(), 2u);
}

TEST(HapticsGate, ADisabledControllerStopsEveryPulseUntilEnabledAgain) {
    SceneFixture f;
    f.load(kController);
    HapticsService& h = f.runtime().haptics();
    // Taking the interval away leaves the controller as the only reason a pulse can be refused in
    // this test.
    h.setMinInterval(0.0f);
    auto& controller = f.get<HapticController>("/Settings");
    EXPECT_TRUE(h.playPreset(P::LightImpact));

    controller.setEnabled(false);
    EXPECT_FALSE(h.playPreset(P::LightImpact));
    EXPECT_FALSE(h.playPreset(P::MediumImpact, true));
    EXPECT_EQ(h.pulses().back().result, PulseResult::skippedDisabled);

    controller.setEnabled(true);
    EXPECT_TRUE(h.playPreset(P::LightImpact));
    // Deactivating the controller's object closes the gate just as disabling the component does.
    f.object("/Settings").setActive(false);
    EXPECT_FALSE(h.playPreset(P::LightImpact));
    f.object("/Settings").setActive(true);
    EXPECT_TRUE(h.playPreset(P::LightImpact));

    // Once the controller is gone the scene has none, and pulses play.
    controller.setEnabled(false);
    // The controller was disabled just before, so a pulse that plays now shows it is really gone
    // rather than still there and enabled.
    f.runtime().scene()->destroy(f.object("/Settings"));
    f.frames(1);
    EXPECT_TRUE(h.playPreset(P::LightImpact));
    // Of the seven requests, three were refused: two while the component was disabled and one
    // while its object was inactive.
    EXPECT_EQ(h.playedCount(), 4u);
    EXPECT_EQ(h.requestCount(), 7u);
}

TEST(HapticsGate, ControllersThatNeverRanStillGate) {
    struct Case {
        const char* scene;
        bool plays;
    };
    // In the last case the controller and its own object are active, but the inactive parent still
    // closes the gate. The requests are forced, so the interval plays no part in the results.
    const Case cases[] = {
        {kNoController, true},
        {kController, true},
        {R"({"objects": [{"name": "Settings", "components": [
            {"type": "HapticController", "enabled": false}]}]})",
         false},
        {R"({"objects": [{"name": "Menu", "active": false, "children": [{"name": "Settings",
            "components": [{"type": "HapticController"}]}]}]})",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        SceneFixture f;
        f.load(c.scene);
        EXPECT_EQ(f.runtime().haptics().playPreset(P::MediumImpact, true), c.plays);
    }
}

TEST(HapticsGate, ASceneLoadForgetsTheOldController) {
    SceneFixture f;
    f.load(kController);
    HapticsService& h = f.runtime().haptics();
    // The refused pulse below starts no interval, so after the load only a remembered controller
    // could hold back the next one.
    f.get<HapticController>("/Settings").setEnabled(false);
    EXPECT_FALSE(h.playPreset(P::LightImpact));
    f.write("scenes/next.json", kNoController);
    f.runtime().loadSceneFile(f.dir() / "content/scenes/next.json");
    EXPECT_TRUE(h.playPreset(P::LightImpact));
}

}  // namespace
}  // namespace sawline
