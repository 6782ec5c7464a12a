/*
 * Checks how a VertexPath turns a BezierPath into vertices and answers queries by distance, by
 * time and by nearest point. The tests adjust the curve first and then construct the VertexPath,
 * whose vertices and lengths come from the curve as it stood at that moment. Straight lines have
 * answers that can be written down exactly, while curves are measured against a dense polyline or
 * the anchor lines. Loops, collapsed anchor lists and rejected sampling parameters follow.
 */
#include "platform/vertex_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace sawline {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each leg is sqrt(200), about 14.14 units, and the path is level. The first two legs meet at a
// right angle and the last two are collinear, so one curve has both a bend and a straight run.
const std::vector<Vec3> kCurve{{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {-10, 0, 30}};

void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

bool isFinite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Length of the Bezier curve measured with a dense polyline.
double referenceLength(const BezierPath& path) {
    // Summed in double: each leg is cut into 20000 chords of less than a thousandth of a unit, and
    // adding that many to a float total would build up rounding error.
    double total = 0.0;
    for (std::size_t s = 0; s < path.numSegments(); ++s) {
        Vec3 previous = path.pointOnSegment(s, 0.0f);
        for (int i = 1; i <= 20000; ++i) {
            Vec3 p = path.pointOnSegment(s, static_cast<float>(i) / 20000.0f);
            total += static_cast<double>(glm::distance(previous, p));
            previous = p;
        }
    }
    return total;
}

float distanceToPolyline(Vec3 p, const std::vector<Vec3>& line) {
    float best = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i + 1 < line.size(); ++i) {
        Vec3 ab = line[i + 1] - line[i];
        // f is the foot of p on the edge as a fraction of its length. For an edge from (0,0,0) to
        // (0,0,20) and p = (1,0,5) it is 100 / 400 = 0.25, so the foot is (0,0,5) and the distance
        // 1. Consecutive points must differ, or the division is 0 / 0.
        float f = glm::clamp(glm::dot(p - line[i], ab) / glm::dot(ab, ab), 0.0f, 1.0f);
        best = std::min(best, glm::distance(p, line[i] + ab * f));
    }
    return best;
}

bool hasVertexAt(const VertexPath& path, Vec3 p) {
    for (Vec3 v : path.points()) {
        if (glm::distance(v, p) < 1e-4f) return true;
    }
    return false;
}

TEST(VertexPathStraight, KeepsOnlyAnchorsAndAnswersByDistance) {
    BezierPath bezier({{0, 0, 0}, {0, 0, 10}, {0, 0, 25}});
    // With this roll the normal of a +z road is kRight, which makes the rotation the identity
    // checked below; at an angle of 0 the normal would be kUp.
    bezier.setGlobalNormalsAngle(90.0f);
    VertexPath path(bezier);

    EXPECT_FLOAT_EQ(path.length(), 25.0f);
    ASSERT_EQ(path.numPoints(), 3u);
    EXPECT_FLOAT_EQ(path.cumulativeLengths()[1], 10.0f);
    // A time is the share of the length already covered: 10 / 25 = 0.4.
    EXPECT_FLOAT_EQ(path.times()[1], 0.4f);

    // Distances outside 0 to 25 clamp to the nearer end and NaN reads as the start. 10 falls
    // exactly on the middle vertex, and 17.5 is halfway along the second edge, (17.5 - 10) / 15 =
    // 0.5.
    struct Case {
        float distance;
        float expectedZ;
    } cases[] = {{-5.0f, 0.0f},  {0.0f, 0.0f},   {7.0f, 7.0f},   {10.0f, 10.0f},
                 {17.5f, 17.5f}, {25.0f, 25.0f}, {40.0f, 25.0f}, {kNaN, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        expectNear(path.pointAtDistance(c.distance), {0, 0, c.expectedZ}, 1e-5f, "point");
        expectNear(path.directionAtDistance(c.distance), kForward, 1e-5f, "direction");
        EXPECT_LT(angleBetween(path.rotationAtDistance(c.distance), identityQuat()), 0.01f);
    }
    expectNear(path.pointAtTime(0.5f), {0, 0, 12.5f}, 1e-5f, "time 0.5");
    expectNear(path.pointAtTime(2.0f), {0, 0, 25}, 1e-5f, "time past the end");
    expectNear(path.pointAtTime(kNaN), {0, 0, 0}, 0.0f, "NaN time");
}

TEST(VertexPathStraight, ClosestDistanceBesideAndBeyond) {
    VertexPath path(BezierPath({{0, 0, 0}, {0, 0, 10}, {0, 0, 25}}));
    // The sideways part of an offset has no effect here, so (-2, 1, 12) gives 12. Points that
    // project beyond an end give 0 or 25, even when they also lie to the side.
    struct Case {
        Vec3 p;
        float expected;
    } cases[] = {
        {{3, 0, 7}, 7.0f},  {{-2, 1, 12}, 12.0f}, {{0, 0, 10}, 10.0f}, {{0, 0, -5}, 0.0f},
        {{4, 0, -1}, 0.0f}, {{0, 0, 30}, 25.0f},  {{5, 3, 40}, 25.0f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(path.closestDistanceAlongPath(c.p), c.expected, 1e-4f)
            << "p = (" << c.p.x << ", " << c.p.y << ", " << c.p.z << ")";
    }
    EXPECT_NEAR(path.closestTimeOnPath({1, 0, 5}), 0.2f, 1e-5f);

    // Both legs of a hairpin are equally near: the first one wins.
    VertexPath hairpin(BezierPath({{0, 0, 0}, {0, 0, 10}, {0, 0, 0}}));
    // The way back passes the same spot at 20 - 4 = 16, so a tie settled in favour of the later
    // leg would show up as 16.
    EXPECT_NEAR(hairpin.closestDistanceAlongPath({1, 0, 4}), 4.0f, 1e-4f);
    EXPECT_EQ(path.closestDistanceAlongPath({kNaN, 0, 0}), 0.0f);
}

TEST(VertexPathStraight, NoVerticesAddedOnStraightLinesAnywhere) {
    // Far from the origin centimetre chords would show rounding noise as bends.
    struct Case {
        const char* name;
        std::vector<Vec3> anchors;
    } cases[] = {
        {"along z", {{0, 0, 0}, {0, 0, 10}, {0, 0, 25}}},
        {"diagonal, far out", {{1000, 0, 1000}, {1100, 20, 1150}, {1300, 60, 1450}}},
        {"flat diagonal", {{-3, 0, 2}, {7, 0, 12}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VertexPath path(BezierPath(c.anchors), 0.3f);
        EXPECT_EQ(path.numPoints(), c.anchors.size());
    }
}

TEST(VertexPathSampling, MinVertexDistanceSplitsLongEdges) {
    VertexPath path(BezierPath({{0, 0, 0}, {0, 0, 10}, {0, 0, 25}}), 0.3f, 2.0f);
    // The middle anchor must stay a vertex, so each leg is split by itself: 10 units need at least
    // 5 edges of up to 2.02 and 15 units need 8, together 13 edges and 14 vertices.
    EXPECT_GE(path.numPoints(), 14u);
    for (std::size_t i = 1; i < path.numPoints(); ++i) {
        // The first sample at or past the distance becomes the vertex: at most a step (about
        // a centimetre) longer.
        EXPECT_LE(path.cumulativeLengths()[i] - path.cumulativeLengths()[i - 1], 2.02f);
    }
    EXPECT_TRUE(hasVertexAt(path, {0, 0, 10}));
}

TEST(VertexPathSampling, CurveStaysWithinAngleErrorAndKeepsAnchors) {
    BezierPath bezier(kCurve);
    const double reference = referenceLength(bezier);
    auto hasAnchorAt = [](Vec3 p) {
        for (Vec3 a : kCurve) {
            if (glm::distance(a, p) < 1e-4f) return true;
        }
        return false;
    };
    std::size_t previousCount = 0;
    for (float maxError : {45.0f, 10.0f, 2.0f, 0.3f}) {
        SCOPED_TRACE(maxError);
        VertexPath path(bezier, maxError);
        const auto& pts = path.points();
        EXPECT_GT(path.numPoints(), previousCount);  // finer error, more vertices
        previousCount = path.numPoints();

        for (Vec3 anchor : kCurve)
            EXPECT_TRUE(hasVertexAt(path, anchor));
        expectNear(pts.front(), kCurve.front(), 0.0f, "first point");
        expectNear(pts.back(), kCurve.back(), 0.0f, "last point");

        for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
            EXPECT_LE(angleBetween(pts[i] - pts[i - 1], pts[i + 1] - pts[i]), maxError + 0.01f)
                << "at vertex " << i;
        }
        // Vertices spread evenly along the bends: away from the anchors (where an edge may be
        // cut short) no edge is much shorter than both its neighbours, as it would be in a
        // pattern of alternating long and short edges.
        for (std::size_t i = 2; i + 1 < pts.size(); ++i) {
            if (hasAnchorAt(pts[i - 2]) || hasAnchorAt(pts[i - 1]) || hasAnchorAt(pts[i]) ||
                hasAnchorAt(pts[i + 1])) {
                continue;
            }
            float before = glm::distance(pts[i - 2], pts[i - 1]);
            float edge = glm::distance(pts[i - 1], pts[i]);
            float after = glm::distance(pts[i], pts[i + 1]);
            // Comparing with the shorter neighbour lets lengths change gradually along a bend: 1,
            // 1.5, 3 passes because 1.5 is above 0.5, while 1, 0.4, 1 fails because 0.4 is not.
            EXPECT_GT(edge, 0.5f * std::min(before, after)) << "edge ending at vertex " << i;
        }
        for (std::size_t i = 0; i < pts.size(); ++i) {
            EXPECT_NEAR(glm::length(path.tangents()[i]), 1.0f, 1e-5f);
            Vec3 edge = i + 1 < pts.size() ? pts[i + 1] - pts[i] : pts[i] - pts[i - 1];
            EXPECT_LE(angleBetween(path.tangents()[i], edge), 0.5f * maxError + 0.01f)
                << "tangent " << i;
        }
        // Chords cut across bends, so the coarse settings can come out too short and are not held
        // to the curve's length.
        if (maxError <= 2.0f) {
            EXPECT_NEAR(path.length(), reference, reference * 1e-4);
        }
        float sum = 0.0f;
        for (std::size_t i = 1; i < pts.size(); ++i)
            sum += glm::distance(pts[i], pts[i - 1]);
        EXPECT_NEAR(path.length(), sum, 1e-3f);
        EXPECT_EQ(path.cumulativeLengths().back(), path.length());
        EXPECT_EQ(path.times().front(), 0.0f);
        EXPECT_EQ(path.times().back(), 1.0f);
    }
}

TEST(VertexPathSampling, ClosestDistanceRoundTripsOnACurve) {
    VertexPath path{BezierPath{kCurve}};
    for (float d = 0.0f; d <= path.length(); d += 0.37f) {
        EXPECT_NEAR(path.closestDistanceAlongPath(path.pointAtDistance(d)), d, 1e-3f);
        // Slightly off the path, to the side given by the normal plane.
        Vec3 side = glm::cross(path.directionAtDistance(d), kUp) * 0.2f;
        // The path is level, so the cross product has length 1 and the offset is 0.2. The
        // tolerance is wider than before because beside a bend the offset point can be nearer to a
        // neighbouring edge.
        EXPECT_NEAR(path.closestDistanceAlongPath(path.pointAtDistance(d) + side), d, 0.05f);
    }
}

TEST(VertexPathSampling, DenseCornerArcsAtTinyControlLengthFollowTheAnchors) {
    // A generated road: straight, a 90-degree corner sampled every 5 degrees, straight.
    std::vector<Vec3> anchors{{0, 0, 0}, {0, 0, 20}};
    const float radius = 8.0f;
    // The arc is centred on (8, 0, 20). 0 degrees would repeat the anchor (0, 0, 20), so it starts
    // at 5, and 90 gives (8, 0, 28), from where the last anchor runs on 20 units along x.
    for (int deg = 5; deg <= 90; deg += 5) {
        float a = glm::radians(static_cast<float>(deg));
        anchors.push_back({radius - radius * std::cos(a), 0, 20 + radius * std::sin(a)});
    }
    anchors.push_back({radius + 20, 0, 20 + radius});
    BezierPath bezier(anchors);
    bezier.setAutoControlLength(0.01f);

    // At 45 degrees a 5-degree turn is far inside the allowed error, so that run shows that
    // anchors stay vertices even where the angle alone would not ask for one.
    for (float maxError : {45.0f, 0.3f}) {
        SCOPED_TRACE(maxError);
        VertexPath path(bezier, maxError);
        for (Vec3 anchor : anchors)
            EXPECT_TRUE(hasVertexAt(path, anchor));
        for (float d = 0.0f; d <= path.length(); d += 0.1f) {
            EXPECT_LT(distanceToPolyline(path.pointAtDistance(d), anchors), 0.01f);
        }
    }
}

TEST(VertexPathLoop, ClosingEdgeCountsAndTheEndMeetsTheStart) {
    std::vector<Vec3> square{{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
    BezierPath bezier(square, true);
    bezier.setAutoControlLength(0.01f);
    VertexPath loop(bezier);
    bezier.setClosed(false);
    VertexPath open(bezier);

    EXPECT_TRUE(loop.isClosed());
    EXPECT_NEAR(loop.length(), 40.0f, 0.1f);
    EXPECT_NEAR(loop.length() - open.length(), 10.0f, 0.1f);
    expectNear(loop.points().back(), loop.points().front(), 0.0f, "last vertex");
    expectNear(loop.pointAtDistance(loop.length()), square[0], 1e-5f, "point at length");
    // A loop clamps rather than wraps: 5 units past the end is still the start, not the point 5
    // units along the first edge.
    expectNear(loop.pointAtDistance(loop.length() + 5.0f), square[0], 1e-5f, "past the end");
    expectNear(loop.pointAtTime(1.0f), square[0], 1e-5f, "time 1");
    expectNear(loop.directionAtDistance(loop.length()), loop.directionAtDistance(0.0f), 1e-5f,
               "direction at the join");
    // On the closing edge, halfway back from (0,0,10) to the start (the tiny controls bow
    // the edge out by about 0.0053 of its length).
    expectNear(loop.pointAtDistance(35.0f), {0, 0, 5}, 0.1f, "closing edge");
    EXPECT_NEAR(loop.closestDistanceAlongPath({-1, 0, 5}), 35.0f, 0.05f);
}

TEST(VertexPathDegenerate, TinyAndFoldedPathsGiveSafeAnswers) {
    struct Case {
        const char* name;
        std::vector<Vec3> anchors;
        bool closed;
        std::size_t points;
        float length;
    } cases[] = {
        {"empty", {}, false, 0, 0.0f},
        {"single", {{1, 2, 3}}, false, 1, 0.0f},
        {"two identical", {{1, 2, 3}, {1, 2, 3}}, false, 1, 0.0f},
        {"identical loop", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, true, 1, 0.0f},
        {"repeated interior", {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}}, false, 3, 10.0f},
        {"hairpin", {{0, 0, 0}, {0, 0, 10}, {0, 0, 0}}, false, 3, 20.0f},
        {"two-anchor loop", {{0, 0, 0}, {0, 0, 10}}, true, 3, 20.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VertexPath path(BezierPath(c.anchors, c.closed));
        ASSERT_EQ(path.numPoints(), c.points);
        EXPECT_NEAR(path.length(), c.length, 1e-4f);
        for (std::size_t i = 1; i < path.numPoints(); ++i) {
            // Strictly increasing lengths mean that no edge of zero length is kept. That is why
            // the four anchors with a repeated interior point yield three vertices, and identical
            // anchors yield one.
            EXPECT_GT(path.cumulativeLengths()[i], path.cumulativeLengths()[i - 1]);
        }
        if (c.length == 0.0f) {
            for (float t : path.times())
                EXPECT_EQ(t, 0.0f);
        }
        Vec3 expectedStart = c.anchors.empty() ? Vec3{0.0f} : c.anchors.front();
        // 15 lies on the return leg of the paths that are 20 long. Even the empty path must answer
        // with a unit direction and a normal perpendicular to it.
        for (float d : {kNaN, -1.0f, 0.0f, 5.0f, 15.0f, 1e9f}) {
            Vec3 p = path.pointAtDistance(d);
            Vec3 dir = path.directionAtDistance(d);
            Vec3 normal = path.normalAtDistance(d);
            Quat q = path.rotationAtDistance(d);
            EXPECT_TRUE(isFinite(p) && isFinite(dir) && isFinite(normal));
            EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) &&
                        std::isfinite(q.z));
            EXPECT_NEAR(glm::length(dir), 1.0f, 1e-5f);
            EXPECT_NEAR(glm::dot(dir, normal), 0.0f, 1e-5f);
            float closest = path.closestDistanceAlongPath(p);
            // Only the range is checked, because on a folded path the point at distance 15 is also
            // the point at distance 5, and the earlier one may be returned.
            EXPECT_TRUE(closest >= 0.0f && closest <= path.length());
        }
        expectNear(path.pointAtDistance(kNaN), expectedStart, 1e-6f, "NaN distance");
    }
}

TEST(VertexPathDegenerate, BadSamplingParametersAreRejected) {
    BezierPath bezier(kCurve);
    // The message must name the parameter at fault. Zero is refused as an angle error, but the
    // rows that pass 0 as minVertexDst expect no complaint about it.
    struct Case {
        float maxAngleError;
        float minVertexDst;
        const char* named;
    } cases[] = {
        {0.0f, 0.0f, "maxAngleError"},
        {-1.0f, 0.0f, "maxAngleError"},
        {kNaN, 0.0f, "maxAngleError"},
        {0.3f, -1.0f, "minVertexDst"},
        {0.3f, std::numeric_limits<float>::infinity(), "minVertexDst"},
    };
    for (const Case& c : cases) {
        try {
            VertexPath path(bezier, c.maxAngleError, c.minVertexDst);
            ADD_FAILURE() << "no error for " << c.maxAngleError << ", " << c.minVertexDst;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace sawline
