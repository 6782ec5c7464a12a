/*
 * Checks evaluate(), which maps progress t to an eased fraction, by calling it directly without a
 * runtime. Single values are compared with a table of worked-out points, the behaviour at and
 * beyond both ends is checked over kAll, and the overall shape is checked by sampling. The tests
 * share only constant tables, so their order does not matter. Neither table is derived from the
 * enum: a new curve is covered only once it is added to them by hand.
 */
#include "platform/ease.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace sawline {
namespace {

constexpr Ease kAll[] = {Ease::Linear,    Ease::InSine,     Ease::OutSine,   Ease::InOutSine,
                         Ease::InQuad,    Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,
                         Ease::OutCubic,  Ease::InOutCubic, Ease::InBack,    Ease::OutBack,
                         Ease::InOutBack, Ease::OutBounce,  Ease::OutElastic};

// For example, OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. Expected values outside 0..1 are right
// for the Back and Elastic curves.
struct Point {
    Ease ease;
    float t;
    float expected;
};

// Values worked out from the closed forms of the curves.
const std::vector<Point> kPoints{
    {Ease::Linear, 0.5f, 0.5f},
    {Ease::Linear, 0.3f, 0.3f},
    {Ease::InSine, 0.5f, 0.2928932f},
    {Ease::OutSine, 0.5f, 0.7071068f},
    {Ease::InOutSine, 0.5f, 0.5f},
    {Ease::InOutSine, 0.25f, 0.1464466f},
    {Ease::InQuad, 0.5f, 0.25f},
    {Ease::OutQuad, 0.5f, 0.75f},
    {Ease::OutQuad, 0.25f, 0.4375f},
    {Ease::InOutQuad, 0.25f, 0.125f},
    {Ease::InOutQuad, 0.75f, 0.875f},
    {Ease::InCubic, 0.5f, 0.125f},
    {Ease::OutCubic, 0.5f, 0.875f},
    {Ease::InOutCubic, 0.25f, 0.0625f},
    {Ease::InOutCubic, 0.5f, 0.5f},
    {Ease::InBack, 0.5f, -0.0876975f},
    {Ease::OutBack, 0.5f, 1.0876975f},
    {Ease::InOutBack, 0.5f, 0.5f},
    {Ease::InOutBack, 0.25f, -0.0996816f},
    {Ease::OutBounce, 0.2f, 0.3025f},
    {Ease::OutBounce, 0.5f, 0.765625f},
    {Ease::OutElastic, 0.1f, 1.25f},
    {Ease::OutElastic, 0.5f, 1.015625f},
};

TEST(Ease, CurvesPassThroughKnownPoints) {
    for (const Point& p : kPoints) {
        EXPECT_NEAR(evaluate(p.ease, p.t), p.expected, 1e-5f)
            << "ease " << static_cast<int>(p.ease) << " at " << p.t;
    }
}

TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndClampsItsInput) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (Ease e : kAll) {
        SCOPED_TRACE(static_cast<int>(e));
        // The ends are compared exactly, so a curve whose rounding leaves it a hair off 0 or 1
        // fails here.
        EXPECT_EQ(evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(evaluate(e, 1.0f), 1.0f);
        EXPECT_EQ(evaluate(e, -0.5f), 0.0f);
        EXPECT_EQ(evaluate(e, 1.5f), 1.0f);
        // NaN fails every ordered comparison, so a clamp made only of t < 0 and t > 1 would let it
        // through.
        EXPECT_EQ(evaluate(e, nan), 0.0f);
        // No jump at either end.
        EXPECT_NEAR(evaluate(e, 1e-4f), 0.0f, 2e-3f);
        EXPECT_NEAR(evaluate(e, 1.0f - 1e-4f), 1.0f, 2e-3f);
    }
}

TEST(Ease, OutBackOvershootsThenSettlesOnOne) {
    float peak = 0.0f;
    float peakAt = 0.0f;
    for (int i = 0; i <= 1000; ++i) {
        const float t = static_cast<float>(i) / 1000.0f;
        // Sampled in steps of 0.001. On this curve the peak lies near t = 0.58, where the value is
        // about 1.1.
        if (evaluate(Ease::OutBack, t) > peak) {
            peak = evaluate(Ease::OutBack, t);
            peakAt = t;
        }
    }
    EXPECT_NEAR(peak, 1.1f, 0.01f);  // the usual 10 % overshoot
    EXPECT_GT(peakAt, 0.5f);
    EXPECT_LT(peakAt, 0.9f);
    // Past the peak it comes back down onto 1.
    EXPECT_GT(evaluate(Ease::OutBack, 0.95f), 1.0f);
    EXPECT_LT(evaluate(Ease::OutBack, 0.95f), evaluate(Ease::OutBack, peakAt));
    EXPECT_EQ(evaluate(Ease::OutBack, 1.0f), 1.0f);
}

TEST(Ease, SmoothCurvesRiseMonotonically) {
    for (Ease e :
         {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
          Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic}) {
        // Every listed curve is 0 at t = 0, so the loop can start at step 1. Equal neighbours
        // pass; only a fall fails, which is why Back, Bounce and Elastic are not listed.
        float previous = 0.0f;
        for (int i = 1; i <= 200; ++i) {
            const float v = evaluate(e, static_cast<float>(i) / 200.0f);
            EXPECT_GE(v, previous) << static_cast<int>(e) << " at step " << i;
            previous = v;
        }
    }
}

}  // namespace
}  // namespace sawline
