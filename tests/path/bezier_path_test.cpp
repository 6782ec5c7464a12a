#include "platform/bezier_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace sawline {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A 90-degree corner at the second anchor, then a straight run through the third.
const std::vector<Vec3> kCorner{{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {-10, 0, 30}};

void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Distance from p to the segment a-b.
float distanceToSegment(Vec3 p, Vec3 a, Vec3 b) {
    Vec3 ab = b - a;
    float f = glm::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
    return glm::distance(p, a + ab * f);
}

// Unit direction of the curve at (segment, t), by a small central difference.
Vec3 curveDirection(const BezierPath& path, std::size_t segment, float t) {
    float h = 1e-3f;
    Vec3 a = path.pointOnSegment(segment, t - h);
    Vec3 b = path.pointOnSegment(segment, t + h);
    return glm::normalize(b - a);
}

TEST(BezierPath, AutoControlsFollowNeighbourDirectionsAndDistances) {
    BezierPath path(kCorner);
    ASSERT_EQ(path.numSegments(), 3u);
    // Anchor (10,0,10): neighbours at 14.14 either side, bisecting direction +z, so its
    // controls sit 0.3 * 14.14 = 4.243 before and after it along z. Anchor (0,0,20) lies on a
    // straight line, so its controls lie on that line. The open ends put the outer control
    // halfway between the end anchor and the inner control.
    struct Case {
        std::size_t segment;
        std::size_t point;
        Vec3 expected;
    } cases[] = {
        {0, 0, {0, 0, 0}},   {0, 1, {5, 0, 2.8787f}},   {0, 2, {10, 0, 5.7574f}},
        {0, 3, {10, 0, 10}}, {1, 1, {10, 0, 14.2426f}}, {1, 2, {3, 0, 17}},
        {2, 1, {-3, 0, 23}}, {2, 2, {-6.5f, 0, 26.5f}}, {2, 3, {-10, 0, 30}},
    };
    for (const Case& c : cases) {
        expectNear(path.segment(c.segment)[c.point], c.expected, 1e-3f,
                   "segment " + std::to_string(c.segment) + " point " + std::to_string(c.point));
    }
    for (std::size_t s = 0; s < path.numSegments(); ++s) {
        expectNear(path.pointOnSegment(s, 0.0f), kCorner[s], 1e-5f, "segment start");
        expectNear(path.pointOnSegment(s, 1.0f), kCorner[s + 1], 1e-5f, "segment end");
    }
}

TEST(BezierPath, SmallControlLengthHugsTheAnchorLinesAndDefaultIsSmooth) {
    BezierPath tight(kCorner);
    tight.setAutoControlLength(0.01f);
    BezierPath smooth(kCorner);

    float tightDeviation = 0.0f;
    float smoothDeviation = 0.0f;
    for (std::size_t s = 0; s < 3; ++s) {
        for (int i = 0; i <= 200; ++i) {
            float t = static_cast<float>(i) / 200.0f;
            tightDeviation =
                std::max(tightDeviation,
                         distanceToSegment(tight.pointOnSegment(s, t), kCorner[s], kCorner[s + 1]));
            smoothDeviation = std::max(
                smoothDeviation,
                distanceToSegment(smooth.pointOnSegment(s, t), kCorner[s], kCorner[s + 1]));
        }
    }
    EXPECT_LT(tightDeviation, 0.1f);
    EXPECT_GT(smoothDeviation, 1.0f);

    // A quarter unit either side of the corner at anchor 1, the tight curve has turned nearly
    // the whole 90 degrees, the default one only a few.
    auto turnAroundCorner = [](const BezierPath& path, float t) {
        EXPECT_NEAR(glm::distance(path.pointOnSegment(0, t), kCorner[1]), 0.25f, 0.05f);
        return angleBetween(curveDirection(path, 0, t), curveDirection(path, 1, 1.0f - t));
    };
    EXPECT_GT(turnAroundCorner(tight, 0.9f), 80.0f);
    EXPECT_LT(turnAroundCorner(smooth, 0.98f), 10.0f);
}

TEST(BezierPath, ClosingAddsTheSegmentBackToTheFirstAnchor) {
    std::vector<Vec3> square{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    BezierPath path(square, true);
    ASSERT_EQ(path.numSegments(), 4u);
    expectNear(path.segment(3)[3], square[0], 0.0f, "closing segment end");
    // In a loop every anchor has both neighbours: the first anchor's controls mirror the
    // others' (diagonal, 0.3 * 10 from the anchor) instead of the open-end halfway rule.
    expectNear(path.segment(0)[1], Vec3{2.1213f, 0, -2.1213f}, 1e-3f, "first control");
    expectNear(path.segment(3)[2], Vec3{-2.1213f, 0, 2.1213f}, 1e-3f, "last control");

    path.setClosed(false);
    EXPECT_EQ(path.numSegments(), 3u);
    EXPECT_THROW(path.segment(3), std::out_of_range);
}

TEST(BezierPath, SpaceFlattensAnchorsAndAnchorsAreCopied) {
    std::vector<Vec3> source{{1, 2, 3}, {4, 5, 6}};
    BezierPath xyz(source);
    BezierPath xz(source, false, PathSpace::xz);
    BezierPath xy(source, false, PathSpace::xy);
    source.assign({{9, 9, 9}});  // the caller reuses its list

    expectNear(xyz.anchors()[1], {4, 5, 6}, 0.0f, "xyz");
    expectNear(xz.anchors()[1], {4, 0, 6}, 0.0f, "xz");
    expectNear(xy.anchors()[1], {4, 5, 0}, 0.0f, "xy");
    EXPECT_EQ(xz.space(), PathSpace::xz);
    // A single open segment is the straight line between its anchors.
    expectNear(xz.pointOnSegment(0, 0.5f), {2.5f, 0, 4.5f}, 1e-5f, "midpoint");
}

TEST(BezierPath, DegenerateAnchorListsAreSafe) {
    struct Case {
        const char* name;
        std::vector<Vec3> anchors;
        bool closed;
        std::size_t segments;
    } cases[] = {
        {"empty", {}, false, 0},
        {"single", {{1, 2, 3}}, false, 0},
        {"single closed", {{1, 2, 3}}, true, 0},
        {"two identical", {{1, 2, 3}, {1, 2, 3}}, false, 1},
        {"two closed", {{0, 0, 0}, {0, 0, 5}}, true, 2},
        {"repeated interior", {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}}, false, 3},
        {"hairpin", {{0, 0, 0}, {0, 0, 10}, {0, 0, 0}}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BezierPath path(c.anchors, c.closed);
        ASSERT_EQ(path.numSegments(), c.segments);
        for (std::size_t s = 0; s < path.numSegments(); ++s) {
            for (Vec3 p : path.segment(s)) {
                EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
            }
        }
        EXPECT_THROW(path.segment(c.segments), std::out_of_range);
    }
}

TEST(BezierPath, BadValuesAreRejectedWithWhereAndWhat) {
    try {
        BezierPath path({{0, 0, 0}, {1, 0, 0}, {kNaN, 0, 0}});
        FAIL() << "no error for a NaN anchor";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("anchor 2"), std::string::npos) << e.what();
    }

    BezierPath path(kCorner);
    EXPECT_THROW(path.setAutoControlLength(-0.1f), std::invalid_argument);
    EXPECT_THROW(path.setAutoControlLength(kNaN), std::invalid_argument);
    EXPECT_THROW(path.setGlobalNormalsAngle(std::numeric_limits<float>::infinity()),
                 std::invalid_argument);
    EXPECT_FLOAT_EQ(path.autoControlLength(), 0.3f);  // a rejected value changes nothing

    try {
        path.segment(7);
        FAIL() << "no error for a segment past the end";
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("index 7"), std::string::npos) << e.what();
    }
    // A NaN parameter reads as the segment start.
    expectNear(path.pointOnSegment(1, kNaN), kCorner[1], 0.0f, "NaN t");
}

}  // namespace
}  // namespace sawline
