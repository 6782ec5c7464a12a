// Tweens and the objects they move: start values, rewind, kill by target, destroyed targets,
// clear, and handles that outlive their tween.

#include <cmath>
#include <limits>
#include <string>

#include "platform/log.h"
#include "tween/tween_fixture.h"

namespace sawline::testing {
namespace {

// After 6 frames scaleX has just finished and the delay of the full scale ends. That tween must
// start from (2, 1, 1), the scale it finds then, not from the (1, 1, 1) of its creation. By frame
// 18, at 0.3 s, all four have ended.
TEST_F(TweenTest, TweensOnDifferentAxesOfOneObjectCompose) {
    at().setPosition({1.0f, 1.0f, 1.0f});
    tweens().moveX(a(), 5.0f, 0.2f);
    tweens().moveY(a(), -3.0f, 0.3f).setEase(Ease::InCubic);
    tweens().scaleX(a(), 2.0f, 0.1f);
    tweens().scale(a(), Vec3{1.0f, 4.0f, 1.0f}, 0.2f).setDelay(0.1f);  // starts after scaleX
    frames(6);
    EXPECT_NEAR(glm::distance(at().localScale(), Vec3(2.0f, 1.0f, 1.0f)), 0.0f, 1e-5f);
    frames(12);
    EXPECT_EQ(at().position(), Vec3(5.0f, -3.0f, 1.0f));
    EXPECT_EQ(at().localScale(), Vec3(1.0f, 4.0f, 1.0f));
}

TEST_F(TweenTest, WorldMovesOfAChildChangeOnlyTheirCoordinate) {
    at().setPosition({10.0f, 0.0f, 0.0f});
    // With the parent turned a quarter about y, the child's world z runs along the parent's local
    // x. Writing the value to local z would therefore shift the child's world x and fail the
    // checks below.
    at().setEulerAngles({0.0f, 90.0f, 0.0f});
    Object& child = makeObject("C", &a());
    child.transform().setLocalPosition({0.0f, 1.0f, 2.0f});
    const Vec3 start = child.transform().position();
    // OutBack carries z past 7 and back, so x and y are also checked during the overshoot.
    tweens().moveZ(child, 7.0f, 0.1f).setEase(Ease::OutBack);
    for (int i = 0; i < 6; ++i) {
        frames(1);
        EXPECT_NEAR(child.transform().position().x, start.x, 1e-5f);
        EXPECT_NEAR(child.transform().position().y, start.y, 1e-5f);
    }
    EXPECT_NEAR(child.transform().position().z, 7.0f, 1e-5f);

    // The parent moves too; made first, its tween steps first, so the child's world values
    // are set over the parent's new pose.
    tweens().localMove(a(), {0.0f, 0.0f, 5.0f}, 0.1f);
    tweens().move(child, {1.0f, 2.0f, 3.0f}, 0.1f);
    frames(6);
    EXPECT_EQ(at().localPosition(), Vec3(0.0f, 0.0f, 5.0f));
    // The child's world position goes through the parent's rotation and back, hence a tolerance
    // where the parent's own local position is compared exactly.
    EXPECT_NEAR(glm::distance(child.transform().position(), Vec3(1.0f, 2.0f, 3.0f)), 0.0f, 1e-4f);
}

TEST_F(TweenTest, RewindPutsTargetsBackAndSuppressesCompletion) {
    at().setPosition({1.0f, 0.0f, 0.0f});
    at().setLocalScale(Vec3{2.0f});
    const Quat startRotation = fromEuler({0.0f, 20.0f, 0.0f});
    at().setRotation(startRotation);
    Object& b = makeObject("B");
    int completed = 0;
    tweens().moveX(a(), 9.0f, 0.5f).onComplete([&] { ++completed; });
    tweens().punchScale(a(), Vec3{1.0f}, 0.5f).onComplete([&] { ++completed; });
    tweens().rotateLocalAxisAdd(a(), {0.0f, 0.0f, 90.0f}, 0.5f);
    tweens().moveY(b, 4.0f, 0.5f).onComplete([&] { ++completed; });
    float value = 0.0f;
    int setterCalls = 0;
    tweens()
        .floatTween(
            3.0f, 8.0f, 0.5f,
            [&](float v) {
                value = v;
                ++setterCalls;
            },
            &a())
        .setDelay(1.0f);
    frames(10);

    // Counts the move, the punch, the rotation and the float tween, which belongs to A only
    // because &a() was passed as its target. B's move is left running.
    EXPECT_EQ(tweens().rewind(a()), 4);
    EXPECT_EQ(at().position(), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(at().localScale(), Vec3{2.0f});
    EXPECT_NEAR(std::abs(glm::dot(at().rotation(), startRotation)), 1.0f, 1e-6f);
    EXPECT_EQ(setterCalls, 0);  // it had not started: it just ends
    EXPECT_EQ(tweens().activeCount(), 1u);
    // B's tween needs 30 frames in all, so 60 more would also bring out any late completion of the
    // rewound ones.
    frames(60);
    EXPECT_EQ(completed, 1);  // only B's tween
    EXPECT_EQ(at().position(), Vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(setterCalls, 0);

    // Not counting the delay, a waiting tween is first put at its start.
    tweens()
        .floatTween(
            3.0f, 8.0f, 0.5f, [&](float v) { value = v; }, &a())
        .setDelay(1.0f);
    frames(2);
    // With false, the setter runs once with the start value 3 although the 1 s delay has barely
    // begun. Above, the same waiting tween ended without a setter call.
    EXPECT_EQ(tweens().rewind(a(), false), 1);
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, KillByTargetEndsOnlyThatTargetsTweens) {
    Object& b = makeObject("B");
    int completedA = 0;
    int completedB = 0;
    tweens().moveX(a(), 4.0f, 1.0f).onComplete([&] { ++completedA; });
    tweens().scale(a(), 3.0f, 1.0f).setDelay(5.0f).onComplete([&] { ++completedA; });
    tweens().moveX(b, 4.0f, 0.2f).onComplete([&] { ++completedB; });
    frames(3);
    // Three frames into a one-second move, x is part of the way. A plain kill must leave it there,
    // neither going on to 4 nor returning to 0.
    const float x = at().position().x;
    // The count of 2 includes the scale that is still waiting out its 5 s delay.
    EXPECT_EQ(tweens().kill(a()), 2);
    frames(20);
    EXPECT_EQ(at().position().x, x);
    EXPECT_EQ(at().localScale(), Vec3{1.0f});
    EXPECT_EQ(completedA, 0);
    EXPECT_EQ(completedB, 1);

    // Completing: end values at once, even for a tween still in its delay.
    tweens().moveX(a(), -2.0f, 1.0f).onComplete([&] { ++completedA; });
    tweens().scale(a(), 3.0f, 1.0f).setDelay(5.0f).onComplete([&] { ++completedA; });
    frames(1);
    EXPECT_EQ(tweens().kill(a(), true), 2);
    EXPECT_EQ(at().position().x, -2.0f);
    EXPECT_EQ(at().localScale(), Vec3{3.0f});
    EXPECT_EQ(completedA, 2);
    EXPECT_EQ(tweens().activeCount(), 0u);
}

TEST_F(TweenTest, DestroyedTargetEndsQuietly) {
    Object& b = makeObject("B");
    Object& child = makeObject("Child", &b);
    int calls = 0;
    tweens().moveX(b, 5.0f, 0.5f).onComplete([&] { ++calls; }).onStepComplete([&] { ++calls; });
    tweens().rotate(child, Vec3{0.0f, 90.0f, 0.0f}, 0.5f).onComplete([&] { ++calls; });
    // Naming the child as target ties this tween to its life; the setter itself touches no object.
    tweens().floatTween(
        0.0f, 1.0f, 0.5f, [&](float) { ++calls; }, &child);
    frames(3);
    // The setter has already run during the first frames, so the count restarts before the
    // destruction.
    calls = 0;
    LogCapture log(rt().log());
    // Only the parent is destroyed by name. The child goes with it, so the tweens on both must
    // end, without callbacks and without a log line.
    rt().scene()->destroy(b);
    frames(40);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(tweens().activeCount(), 0u);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(TweenTest, ClearAndSceneUnloadDropEverythingWithoutCallbacks) {
    int calls = 0;
    Tween t = tweens().moveX(a(), 5.0f, 0.1f).onComplete([&] { ++calls; });
    tweens().floatTween(0.0f, 1.0f, 0.1f, [&](float) { ++calls; });
    tweens().clear();
    EXPECT_EQ(tweens().activeCount(), 0u);
    EXPECT_FALSE(t.isActive());
    frames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(at().position().x, 0.0f);

    // This tween has no target, so no object's destruction can end it; loading a scene has to drop
    // it.
    tweens().floatTween(0.0f, 1.0f, 0.1f, [&](float) { ++calls; });
    // The fixture's a() still refers to the object of the first scene, so it is not used after
    // this load.
    rt().loadSceneFile(rt().config().contentRoot / "scene.json");
    EXPECT_EQ(tweens().activeCount(), 0u);
    frames(10);
    EXPECT_EQ(calls, 0);
}

TEST_F(TweenTest, EndedHandlesAreInertEvenAfterTheirRecordIsReused) {
    const std::size_t capacity = tweens().capacity();
    // A duration of 0 finishes on the first update, which frees the record after one frame.
    Tween old = tweens().moveX(a(), 1.0f, 0.0f);
    frames(1);
    EXPECT_FALSE(old.isActive());
    EXPECT_EQ(old.elapsed(), 0.0f);

    // The next tween takes over the freed record; the old handle must not reach it.
    Tween next = tweens().moveX(a(), 5.0f, 1.0f);
    EXPECT_EQ(tweens().capacity(), capacity);
    // Had the old handle reached the new tween, this completing kill would have moved x to 5.
    old.kill(true);
    EXPECT_TRUE(next.isActive());
    EXPECT_EQ(at().position().x, 1.0f);

    LogCapture log(rt().log());
    // Both setters still return a handle, so the chain goes on, and each writes its own line: two
    // in all.
    old.setEase(Ease::Linear).setLoops(3);
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_NE(log.lines()[0].find("setEase"), std::string::npos);

    Tween none;  // a default handle does nothing, quietly
    // Unlike an ended handle, one that never had a tween writes nothing, so the count stays at 2.
    none.kill();
    none.setDelay(1.0f);
    EXPECT_FALSE(none.isActive());
    EXPECT_EQ(log.lines().size(), 2u);
    EXPECT_NE(none, next);
}

// The line counts are running totals over one capture, so a case added in the middle shifts every
// count and index after it.
TEST_F(TweenTest, BadInputWritesOneLineAndFallsBackSafely) {
    LogCapture log(rt().log());
    const float nan = std::numeric_limits<float>::quiet_NaN();

    EXPECT_FALSE(tweens().moveX(a(), nan, 1.0f).isActive());
    EXPECT_FALSE(tweens().rotate(a(), Vec3{0.0f, nan, 0.0f}, 1.0f).isActive());
    EXPECT_FALSE(tweens().localRotate(a(), Quat{0.0f, 0.0f, 0.0f, 0.0f}, 1.0f).isActive());
    // ASSERT stops the test here if lines are missing, before the list is indexed.
    ASSERT_EQ(log.lines().size(), 3u);
    EXPECT_EQ(log.lines()[0], "tween moveX on /A: a value is not a finite number, no tween made");

    // A negative duration counts as 0; a negative delay as none.
    int completed = 0;
    // Two faults in one chain give two lines, and the tween is still made: it reaches its end
    // value on the next frame.
    tweens().scaleX(a(), 2.0f, -1.0f).setDelay(-3.0f).onComplete([&] { ++completed; });
    EXPECT_EQ(log.lines().size(), 5u);
    EXPECT_EQ(log.lines()[3], "tween scaleX on /A: duration -1 is not a time, using 0");
    frames(1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(at().localScale().x, 2.0f);

    Tween running = tweens().moveY(a(), 1.0f, 1.0f);
    frames(1);
    // Without a delay the tween started on its first frame, so this comes too late and only writes
    // a line.
    running.setDelay(0.5f);
    EXPECT_EQ(log.lines().size(), 6u);
    EXPECT_EQ(log.lines()[5], "tween setDelay: the tween has already started, delay ignored");

    // The last two arguments are each out of range, so this one call adds two lines.
    tweens().punchScale(a(), Vec3{1.0f}, 1.0f, 0, 2.0f);
    EXPECT_EQ(log.lines().size(), 8u);

    Object& gone = makeObject("Gone");
    rt().scene()->destroy(gone);
    EXPECT_FALSE(tweens().scale(gone, 2.0f, 1.0f).isActive());
    EXPECT_EQ(log.lines().size(), 9u);
    EXPECT_NE(log.lines()[8].find("destroyed"), std::string::npos);
}

}  // namespace
}  // namespace sawline::testing
