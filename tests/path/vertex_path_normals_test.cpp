#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/vertex_path.h"

namespace sawline {
namespace {

void expectNear(Vec3 actual, Vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(glm::distance(actual, expected), 0.0f, tolerance)
        << what << ": got (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Normals must be unit, perpendicular to the tangent, and turn only a little between
// neighbouring vertices (a flip or a jump shows as a large angle).
void expectSmoothNormalField(const VertexPath& path, float maxStepDegrees) {
    const auto& tangents = path.tangents();
    const auto& normals = path.normals();
    for (std::size_t i = 0; i < path.numPoints(); ++i) {
        EXPECT_NEAR(glm::length(normals[i]), 1.0f, 1e-4f) << "vertex " << i;
        EXPECT_NEAR(glm::dot(normals[i], tangents[i]), 0.0f, 1e-4f) << "vertex " << i;
        if (i > 0) {
            EXPECT_LE(angleBetween(normals[i - 1], normals[i]), maxStepDegrees) << "vertex " << i;
        }
    }
}

TEST(VertexPathNormals, RightAngleOnALevelPathGivesRightAndUp) {
    const std::vector<Vec3> curve{{0, 0, 0}, {10, 0, 10}, {0, 0, 20}, {-10, 0, 30}};
    for (PathSpace space : {PathSpace::xyz, PathSpace::xz}) {
        SCOPED_TRACE(static_cast<int>(space));
        BezierPath bezier(curve, false, space);
        bezier.setGlobalNormalsAngle(90.0f);
        VertexPath path(bezier);
        expectNear(path.up(), kUp, 0.0f, "path up");
        for (std::size_t i = 0; i < path.numPoints(); ++i) {
            Vec3 t = path.tangents()[i];
            Vec3 right = path.normals()[i];
            expectNear(right, glm::normalize(glm::cross(kUp, t)), 1e-4f, "right");
            expectNear(glm::cross(t, right), kUp, 1e-4f, "up");
        }
        for (float d = 0.0f; d <= path.length(); d += 0.5f) {
            // A follower stands upright and faces along the road.
            Quat q = path.rotationAtDistance(d);
            expectNear(q * kUp, kUp, 1e-3f, "follower up");
            expectNear(q * kForward, path.directionAtDistance(d), 1e-3f, "follower forward");
            expectNear(q * kRight, path.normalAtDistance(d), 1e-3f, "follower right");
        }
    }

    BezierPath straight({{0, 0, 0}, {0, 0, 10}});
    straight.setGlobalNormalsAngle(90.0f);
    expectNear(VertexPath(straight).normalAtDistance(5.0f), kRight, 1e-5f, "+z road");
    straight.setGlobalNormalsAngle(0.0f);
    expectNear(VertexPath(straight).normalAtDistance(5.0f), kUp, 1e-5f, "unrolled");
}

TEST(VertexPathNormals, FlatXyPathUsesItsOwnUp) {
    VertexPath path(BezierPath({{0, 0, 0}, {10, 5, 3}, {20, 0, -4}}, false, PathSpace::xy));
    expectNear(path.up(), {0, 0, -1}, 0.0f, "path up");
    for (Vec3 p : path.points())
        EXPECT_EQ(p.z, 0.0f);
    for (Vec3 n : path.normals())
        expectNear(n, {0, 0, -1}, 1e-6f, "normal");
}

TEST(VertexPathNormals, HillyPathKeepsAContinuousPerpendicularFrame) {
    const std::vector<Vec3> hills{{0, 0, 0},    {10, 3, 10},   {0, 8, 20},
                                  {-10, 4, 30}, {-20, 10, 25}, {-25, 0, 10}};
    for (float angle : {0.0f, 90.0f, 37.0f}) {
        SCOPED_TRACE(angle);
        BezierPath bezier(hills);
        bezier.setGlobalNormalsAngle(angle);
        VertexPath path(bezier);
        expectSmoothNormalField(path, 2.0f);
        for (float d = 0.0f; d <= path.length(); d += 0.25f) {
            Vec3 dir = path.directionAtDistance(d);
            Vec3 normal = path.normalAtDistance(d);
            EXPECT_NEAR(glm::dot(normal, dir), 0.0f, 1e-4f);
            // The rotation's forward is the direction and its right the normal.
            Quat q = path.rotationAtDistance(d);
            expectNear(q * kForward, dir, 1e-3f, "forward");
            expectNear(q * kRight, normal, 1e-3f, "right");
        }
    }
}

TEST(VertexPathNormals, FrameDoesNotTwistWithinATiltedPlane) {
    // A winding path in a plane tilted 40 degrees about x. A rotation-minimising frame keeps a
    // constant angle to the plane's normal; a frame built from world up at each vertex would not.
    Quat tilt = angleAxis(40.0f, kRight);
    std::vector<Vec3> anchors;
    for (Vec3 p :
         std::vector<Vec3>{{0, 0, 0}, {12, 0, 10}, {-6, 0, 22}, {8, 0, 35}, {-10, 0, 45}}) {
        anchors.push_back(tilt * p);
    }
    const Vec3 planeNormal = tilt * kUp;
    VertexPath path(BezierPath{anchors});
    const float startAngle = angleBetween(path.normals().front(), planeNormal);
    for (Vec3 n : path.normals())
        EXPECT_NEAR(angleBetween(n, planeNormal), startAngle, 0.5f);
    expectSmoothNormalField(path, 2.0f);
}

TEST(VertexPathNormals, VerticalStartUsesForward) {
    VertexPath path(BezierPath({{0, 0, 0}, {0, 10, 0}, {0, 20, 0}}));
    expectNear(path.normals().front(), kForward, 1e-5f, "start normal");
    expectSmoothNormalField(path, 1.0f);
}

TEST(VertexPathNormals, ClosedLoopJoinsItsFrameSmoothly) {
    // Carrying a rotation-minimising frame once around this uneven loop brings it back
    // twisted by about 4.6 degrees, which has to be spread along the loop.
    const std::vector<Vec3> loop{{10, 0, 0}, {3, 5, 12}, {-8, 2, 4}, {-4, 9, -6}, {5, -3, -9}};
    for (float angle : {0.0f, 90.0f}) {
        SCOPED_TRACE(angle);
        BezierPath bezier(loop, true);
        bezier.setGlobalNormalsAngle(angle);
        VertexPath path(bezier);
        expectSmoothNormalField(path, 1.0f);
        expectNear(path.normals().back(), path.normals().front(), 1e-5f, "join");
        EXPECT_LT(
            angleBetween(path.rotationAtDistance(0.0f), path.rotationAtDistance(path.length())),
            0.01f);
    }
}

}  // namespace
}  // namespace sawline
