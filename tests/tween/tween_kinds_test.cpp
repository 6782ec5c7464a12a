// What each kind of tween does to its target: punches, rotations, value setters.

#include <cmath>
#include <vector>

#include "tween/tween_fixture.h"

namespace sawline::testing {
namespace {

// |dot| of unit quaternions is 1 exactly when they are the same orientation.
float sameness(Quat p, Quat q) {
    return std::abs(glm::dot(p, q));
}

void expectNear(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
        << "got (" << actual.x << ", " << actual.y << ", " << actual.z << "), expected ("
        << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

TEST_F(TweenTest, PunchScaleSwingsVibratoTimesAndEndsExactlyAtTheStart) {
    at().setLocalScale({2.0f, 1.0f, 1.0f});
    tweens().punchScale(a(), {0.5f, 0.0f, 0.0f}, 1.0f, 5, 1.0f).setEase(Ease::Linear);
    float highest = 2.0f;
    float lowest = 2.0f;
    int lobes = 0;  // separate runs above the start value
    bool above = false;
    for (int i = 0; i < 59; ++i) {
        frames(1);
        const float x = at().localScale().x;
        highest = std::max(highest, x);
        lowest = std::min(lowest, x);
        if (x > 2.01f && !above) ++lobes;
        above = x > 2.01f;
        EXPECT_EQ(at().localScale().y, 1.0f);
    }
    EXPECT_EQ(lobes, 5);
    EXPECT_NEAR(highest, 2.475f, 1e-3f);  // first crest, t = 0.05: 0.95 of the punch
    EXPECT_NEAR(lowest, 1.575f, 1e-3f);   // first trough, t = 0.15: as far on the other side
    frames(1);
    EXPECT_EQ(at().localScale(), Vec3(2.0f, 1.0f, 1.0f));

    // No elasticity: the scale never dips under its start.
    at().setLocalScale(Vec3{1.0f});
    tweens().punchScale(a(), Vec3{0.6f}, 1.0f, 4, 0.0f).setEase(Ease::Linear);
    lowest = 1.0f;
    highest = 1.0f;
    for (int i = 0; i < 60; ++i) {
        frames(1);
        lowest = std::min(lowest, at().localScale().z);
        highest = std::max(highest, at().localScale().z);
    }
    EXPECT_EQ(lowest, 1.0f);
    EXPECT_GT(highest, 1.5f);
    EXPECT_EQ(at().localScale(), Vec3{1.0f});
}

TEST_F(TweenTest, RotateLocalAxisAddTurnsAllTheWayRound) {
    const Quat start = fromEuler({0.0f, 30.0f, 0.0f});
    at().setRotation(start);
    const Vec3 up = at().up();
    const Vec3 right = at().right();
    int completed = 0;
    tweens()
        .rotateLocalAxisAdd(a(), {0.0f, 0.0f, -360.0f}, 1.0f)
        .setEase(Ease::Linear)
        .onComplete([&] { ++completed; });
    frames(15);
    expectNear(at().up(), right);  // a quarter turn about its own forward
    expectNear(at().forward(), start * kForward);
    frames(15);
    expectNear(at().up(), -up);
    frames(15);
    expectNear(at().up(), -right);
    frames(15);
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(sameness(at().rotation(), start), 1.0f, 1e-5f);
}

TEST_F(TweenTest, RotateLocalAxisAddKeepsRotationsMadeInWorldSpaceMeanwhile) {
    tweens().rotateLocalAxisAdd(a(), {0.0f, 0.0f, 180.0f}, 1.0f);
    frames(30);
    at().rotate(kUp, 90.0f, Space::world);  // steered while it spins
    frames(30);
    EXPECT_NEAR(sameness(at().rotation(), angleAxis(90.0f, kUp) * angleAxis(180.0f, kForward)),
                1.0f, 1e-5f);

    // Restart loops start each turn where the first began: 2.5 cycles of a quarter turn
    // leave it an eighth of a turn past the start.
    at().setRotation(identityQuat());
    tweens().rotateLocalAxisAdd(a(), {0.0f, 0.0f, 90.0f}, 0.5f).setEase(Ease::Linear).setLoops(-1);
    frames(75);
    EXPECT_NEAR(sameness(at().rotation(), angleAxis(45.0f, kForward)), 1.0f, 1e-5f);
}

TEST_F(TweenTest, RotateTakesTheShortestWayToItsOrientation) {
    tweens().rotate(a(), Vec3{0.0f, 270.0f, 0.0f}, 1.0f).setEase(Ease::Linear);
    frames(30);
    EXPECT_NEAR(sameness(at().rotation(), angleAxis(-45.0f, kUp)), 1.0f, 1e-5f);
    frames(30);
    EXPECT_NEAR(sameness(at().rotation(), angleAxis(-90.0f, kUp)), 1.0f, 1e-6f);

    // World and local targets of a child under a turned parent.
    at().setRotation(angleAxis(60.0f, kRight));
    Object& child = makeObject("C", &a());
    const Quat world = fromEuler({10.0f, 20.0f, 30.0f});
    tweens().rotate(child, world, 0.2f);
    frames(12);
    EXPECT_NEAR(sameness(child.transform().rotation(), world), 1.0f, 1e-6f);
    tweens().localRotate(child, Vec3{0.0f, 0.0f, 45.0f}, 0.2f);
    frames(12);
    EXPECT_NEAR(sameness(child.transform().localRotation(), angleAxis(45.0f, kForward)), 1.0f,
                1e-6f);
}

TEST_F(TweenTest, FloatTweenCallsItsSetterEveryStepEndingOnTheExactValue) {
    std::vector<float> values;
    values.reserve(16);
    tweens().floatTween(0.1f, 0.3f, 0.2f, [&](float v) { values.push_back(v); });
    frames(15);
    ASSERT_EQ(values.size(), 12u);
    EXPECT_EQ(values.back(), 0.3f);
    EXPECT_NEAR(values[5], 0.25f, 1e-5f);  // OutQuad at half time
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_GT(values[i], values[i - 1]);
}

}  // namespace
}  // namespace sawline::testing
