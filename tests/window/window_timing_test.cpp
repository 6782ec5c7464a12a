// Frame pacing and the frame timings --stats reports.

#include <gtest/gtest.h>

#include "app/window_pacing.h"
#include "app/window_stats.h"

namespace sawline {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacer, RealFrameTimesClampedAndNoCatchUpAfterAPause) {
    FramePacer pacer;
    Clock::time_point t{};
    EXPECT_DOUBLE_EQ(pacer.beginFrame(t, 60), 1.0 / 60.0);  // the first frame: one period
    t += 20ms;
    EXPECT_NEAR(pacer.beginFrame(t, 60), 0.020, 1e-9);
    t += 2s;  // a stall
    EXPECT_DOUBLE_EQ(pacer.beginFrame(t, 60), kLongestFrame);
    pacer.restart(t);  // the window came back after a pause
    t += 30s;
    EXPECT_DOUBLE_EQ(pacer.beginFrame(t, 30), 1.0 / 30.0);
}

TEST(FramePacer, KeepsASteadyBeatAndDoesNotHurryAfterALongFrame) {
    FramePacer pacer;
    Clock::time_point t{};
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 50.0));
    pacer.beginFrame(t, 50);
    // A quick frame waits for its beat.
    EXPECT_EQ(pacer.nextFrameAt(t + 5ms), t + period);
    // Frames that start a little late keep the beat from the deadlines, not from their starts.
    t += period + 2ms;
    pacer.beginFrame(t, 50);
    EXPECT_EQ(pacer.nextFrameAt(t + 1ms), Clock::time_point{} + 2 * period);
    // A frame that missed a whole beat starts the beat again.
    t += 100ms;
    pacer.beginFrame(t, 50);
    EXPECT_EQ(pacer.nextFrameAt(t), t + period);
    EXPECT_EQ(pacer.nextFrameAt(t + 1s), t + 1s);  // already late: go now
}

TEST(FrameStatsLog, SummarisesWhereTheTimeWentAfterTheWarmUp) {
    FrameStatsLog log;
    // Warm-up frames compiling shaders: slow, and left out.
    for (std::size_t i = 0; i < kWarmupFrames; ++i)
        log.add({50.0, 300.0, 5.0, 400.0, 3});
    for (int i = 1; i <= 100; ++i)
        log.add({1.0, static_cast<double>(i) / 10.0, 0.5, 20.0, 8});
    nlohmann::json s = log.summary();
    EXPECT_EQ(s["frames"], 130);
    EXPECT_EQ(s["measuredFrames"], 100);
    EXPECT_DOUBLE_EQ(s["fps"].get<double>(), 50.0);
    EXPECT_DOUBLE_EQ(s["drawCallsPerFrame"].get<double>(), 8.0);
    EXPECT_DOUBLE_EQ(s["renderMs"]["mean"].get<double>(), 5.05);
    EXPECT_DOUBLE_EQ(s["renderMs"]["p50"].get<double>(), 5.1);
    EXPECT_DOUBLE_EQ(s["renderMs"]["p95"].get<double>(), 9.6);
    EXPECT_DOUBLE_EQ(s["renderMs"]["max"].get<double>(), 10.0);
    EXPECT_DOUBLE_EQ(s["workMs"]["mean"].get<double>(), 6.55);
    EXPECT_NEAR(s["workFps"].get<double>(), 1000.0 / 6.55, 1e-9);
    // A short run keeps all but its first frame; an empty one reports zeros.
    FrameStatsLog brief;
    brief.add({0.0, 0.0, 0.0, 100.0, 1});
    brief.add({0.0, 0.0, 0.0, 10.0, 1});
    EXPECT_DOUBLE_EQ(brief.summary()["fps"].get<double>(), 100.0);
    EXPECT_EQ(FrameStatsLog().summary()["fps"], 0.0);
}

}  // namespace
}  // namespace sawline
