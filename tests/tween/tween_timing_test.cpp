// When tweens advance: frame by frame values, completion, time scale, delay and loops.

#include <cmath>

#include "tween/tween_fixture.h"

namespace sawline::testing {
namespace {

TEST_F(TweenTest, LinearMoveXFollowsEveryFrameAndLandsExactly) {
    at().setPosition({0.0f, 2.0f, 3.0f});
    int completed = 0;
    Tween t =
        tweens().moveX(a(), 10.0f, 1.0f).setEase(Ease::Linear).onComplete([&] { ++completed; });
    for (int k = 1; k < 60; ++k) {
        frames(1);
        ASSERT_NEAR(at().position().x, 10.0f * static_cast<float>(k) / 60.0f, 1e-4f) << k;
        ASSERT_TRUE(t.isActive()) << k;
        ASSERT_EQ(completed, 0) << k;
    }
    frames(1);
    EXPECT_EQ(at().position(), Vec3(10.0f, 2.0f, 3.0f));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.isActive());
    frames(5);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(at().position().x, 10.0f);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

// A tween made before the frame's tween update advances by that frame's delta, so it needs
// duration * fps updates, even where the float frame times sum to a hair under the duration.
TEST_F(TweenTest, CompletesOnTheUpdateWhereItsDurationIsReached) {
    struct Case {
        float fps;
        float duration;
        int updates;
    };
    for (Case c : {Case{60, 0.2f, 12}, Case{50, 0.2f, 10}, Case{30, 1.0f, 30}, Case{144, 0.5f, 72},
                   Case{60, 0.0f, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.fps << " fps, " << c.duration << " s");
        at().setLocalScale(Vec3{1.0f});
        int completed = 0;
        int completedAt = -1;
        tweens().scale(a(), 2.0f, c.duration).onComplete([&] { ++completed; });
        for (int u = 1; u <= c.updates + 3; ++u) {
            frames(1, 1.0f / c.fps);
            if (completed == 1 && completedAt < 0) completedAt = u;
            if (u == c.updates / 2 && c.updates > 1) {
                // The default ease is OutQuad: three quarters of the way at half time.
                EXPECT_NEAR(at().localScale().x, 1.75f, 1e-3f);
            }
        }
        EXPECT_EQ(completedAt, c.updates);
        EXPECT_EQ(completed, 1);
        EXPECT_EQ(at().localScale(), Vec3{2.0f});
    }
}

TEST_F(TweenTest, ScaledTweensFollowTheTimeScaleAndRealTimeOnesDoNot) {
    Object& b = makeObject("B");
    tweens().moveX(a(), 10.0f, 1.0f).setEase(Ease::Linear);
    Tween real = tweens().moveX(b, 10.0f, 1.0f).setEase(Ease::Linear).setRealTime();
    rt().clock().setTimeScale(0.5f);
    frames(30);
    EXPECT_NEAR(at().position().x, 2.5f, 1e-4f);
    EXPECT_NEAR(b.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(real.elapsed(), 0.5f, 1e-4f);
    frames(30);
    EXPECT_NEAR(at().position().x, 5.0f, 1e-4f);
    EXPECT_EQ(b.transform().position().x, 10.0f);
    frames(60);
    EXPECT_EQ(at().position().x, 10.0f);

    // Time scale 0 freezes game-time tweens only.
    rt().clock().setTimeScale(0.0f);
    Tween frozen = tweens().moveY(a(), 5.0f, 0.1f);
    tweens().moveY(b, 5.0f, 0.1f).setRealTime();
    frames(10);
    EXPECT_TRUE(frozen.isActive());
    EXPECT_EQ(at().position().y, 0.0f);
    EXPECT_EQ(b.transform().position().y, 5.0f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenItEnds) {
    int completed = 0;
    Tween t =
        tweens().moveX(a(), 10.0f, 0.5f).setEase(Ease::Linear).setDelay(0.25f).onComplete([&] {
            ++completed;
        });
    frames(10);
    EXPECT_EQ(at().position().x, 0.0f);
    EXPECT_EQ(t.elapsed(), 0.0f);
    EXPECT_TRUE(t.isActive());
    at().setPosition({4.0f, 0.0f, 0.0f});  // moved while the tween still waits
    frames(5);                             // the delay ends: the start value is read now
    EXPECT_NEAR(at().position().x, 4.0f, 1e-4f);
    frames(15);
    EXPECT_NEAR(at().position().x, 7.0f, 1e-4f);
    EXPECT_NEAR(t.elapsed(), 0.25f, 1e-4f);
    frames(15);
    EXPECT_EQ(at().position().x, 10.0f);
    EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, RestartLoopsJumpBackAndCountEveryCycle) {
    int steps = 0;
    int completed = 0;
    tweens()
        .localMove(a(), {6.0f, 0.0f, 0.0f}, 0.1f)  // 6 frames a cycle
        .setEase(Ease::Linear)
        .setLoops(3)
        .onStepComplete([&] { ++steps; })
        .onComplete([&] {
            EXPECT_EQ(steps, 3);  // the last cycle's step comes first
            ++completed;
        });
    frames(6);
    EXPECT_EQ(at().localPosition().x, 6.0f);  // the end of a cycle is shown
    EXPECT_EQ(steps, 1);
    frames(1);
    EXPECT_NEAR(at().localPosition().x, 1.0f, 1e-4f);  // then it starts over
    frames(11);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(at().localPosition().x, 6.0f);
}

TEST_F(TweenTest, YoyoLoopsPlayBackwardsAndEndOnTheSideTheyReach) {
    int completed = 0;
    tweens()
        .moveZ(a(), 6.0f, 0.1f)
        .setEase(Ease::Linear)
        .setLoops(2, LoopType::Yoyo)
        .onComplete([&] { ++completed; });
    frames(6);
    EXPECT_EQ(at().position().z, 6.0f);
    frames(2);
    EXPECT_NEAR(at().position().z, 4.0f, 1e-4f);
    frames(4);
    EXPECT_EQ(at().position().z, 0.0f);
    EXPECT_EQ(completed, 1);

    // Endless: still going after many cycles, until killed; a completing kill of an endless
    // yoyo lands on the far end.
    Tween endless = tweens().moveZ(a(), 6.0f, 0.1f).setLoops(-1, LoopType::Yoyo);
    frames(6 * 15 + 3);
    EXPECT_TRUE(endless.isActive());
    EXPECT_GT(at().position().z, 0.0f);
    EXPECT_LT(at().position().z, 6.0f);
    endless.kill(true);
    EXPECT_EQ(at().position().z, 6.0f);
    EXPECT_FALSE(endless.isActive());
}

TEST_F(TweenTest, EndlessZeroLengthLoopsRunOneCyclePerUpdate) {
    int steps = 0;
    Tween t = tweens().scaleX(a(), 3.0f, 0.0f).setLoops(-1).onStepComplete([&] { ++steps; });
    frames(4);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(at().localScale().x, 3.0f);
    t.kill();
    frames(1);
    EXPECT_EQ(steps, 4);
}

}  // namespace
}  // namespace sawline::testing
