#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "ui/scene_fixture.h"

namespace sawline {
namespace {

using nlohmann::json;
using testing::SceneFixture;

void expectVec3(Vec3 actual, Vec3 expected, float eps = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, eps);
    EXPECT_NEAR(actual.y, expected.y, eps);
    EXPECT_NEAR(actual.z, expected.z, eps);
}

// A camera at `position` with Euler `rotation`, on a 720 x 1280 screen.
class Projection : public ::testing::Test {
  protected:
    Camera& load(Vec3 position, Vec3 rotation, json lens = json::object()) {
        lens["type"] = "Camera";
        f.load(json::array({{{"name", "Main"},
                             {"position", {position.x, position.y, position.z}},
                             {"rotation", {rotation.x, rotation.y, rotation.z}},
                             {"components", {lens}}}}));
        return f.get<Camera>("/Main");
    }
    SceneFixture f;
    // Half the screen height over tan(30 degrees): pixels per unit of offset / depth.
    const float focal = 640.0f / std::tan(glm::radians(30.0f));
};

TEST_F(Projection, PointsAheadRightAboveAndBehind) {
    Camera& cam = load({0, 1, -10}, {0, 0, 0});
    struct Case {
        const char* what;
        Vec3 world;
        Vec3 screen;
    };
    const Case cases[] = {
        {"straight ahead", {0, 1, 10}, {360, 640, 20}},
        {"to the right", {2, 1, 0}, {360 + focal * 0.2f, 640, 10}},
        {"to the left and up", {-1, 2, 0}, {360 - focal * 0.1f, 640 + focal * 0.1f, 10}},
        {"on the top edge", {0, 1 + 10 * std::tan(glm::radians(30.0f)), 0}, {360, 1280, 10}},
        {"behind, mirrored", {2, 1, -15}, {360 - focal * 0.4f, 640, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectVec3(cam.worldToScreenPoint(c.world), c.screen);
    }
}

TEST_F(Projection, FollowsTheCameraRotation) {
    // Turned a quarter to the right it looks along +x; +z is then on its left.
    Camera& cam = load({0, 0, 0}, {0, 90, 0});
    expectVec3(cam.worldToScreenPoint({5, 0, 0}), {360, 640, 5});
    EXPECT_LT(cam.worldToScreenPoint({5, 0, 1}).x, 360.0f);
    EXPECT_LT(cam.worldToScreenPoint({-5, 0, 0}).z, 0.0f);
    // Pitched down 30 degrees, a point on its forward axis is at the centre.
    Camera& pitched = load({0, 10, 0}, {30, 0, 0});
    Vec3 ahead = Vec3(0, 10, 0) + pitched.transform().forward() * 7.0f;
    expectVec3(pitched.worldToScreenPoint(ahead), {360, 640, 7});
    EXPECT_GT(pitched.worldToScreenPoint({0, 10, 7}).y, 640.0f);  // level with it: above centre
}

TEST_F(Projection, MatricesAgreeWithWorldToScreen) {
    Camera& cam =
        load({3, 2, -8}, {15, -40, 10}, {{"fieldOfView", 45}, {"nearClip", 0.5}, {"farClip", 200}});
    Mat4 clip = cam.projectionMatrix() * cam.viewMatrix();
    for (Vec3 p : {Vec3(0, 0, 0), Vec3(-4, 6, 3), Vec3(10, -2, 20), Vec3(3, 2, 50)}) {
        SCOPED_TRACE(p.x);
        Vec3 expected = cam.worldToScreenPoint(p);
        ASSERT_GT(expected.z, 0.0f);
        Vec4 c = clip * Vec4(p, 1.0f);
        Vec3 ndc = Vec3(c) / c.w;
        expectVec3({(ndc.x + 1) * 360, (ndc.y + 1) * 640, c.w}, expected, 2e-2f);
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
    // Depth -1 on the near plane and 1 on the far plane.
    auto depth = [&](float d) {
        Vec4 c = clip * Vec4(cam.transform().position() + cam.transform().forward() * d, 1.0f);
        return c.z / c.w;
    };
    EXPECT_NEAR(depth(0.5f), -1.0f, 1e-4f);
    EXPECT_NEAR(depth(200.0f), 1.0f, 1e-3f);
}

TEST_F(Projection, ScreenPointsMapBackIntoTheWorld) {
    Camera& cam = load({1, 4, -6}, {20, 35, 0});
    for (Vec3 p : {Vec3(0, 0, 5), Vec3(-3, 1, 2), Vec3(6, 8, 12)}) {
        SCOPED_TRACE(p.x);
        Vec3 s = cam.worldToScreenPoint(p);
        expectVec3(cam.screenToWorldPoint(s), p);
        CameraRay ray = cam.screenPointToRay(Vec2(s));
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        EXPECT_NEAR(cam.worldToScreenPoint(ray.origin).z, 0.3f, 1e-4f);  // on the near plane
        Vec3 toPoint = p - ray.origin;
        expectVec3(ray.at(glm::length(toPoint)), p);
    }
}

TEST_F(Projection, TheScreenSizeComesFromInput) {
    Camera& cam = load({0, 0, 0}, {0, 0, 0});
    f.rt().input().setScreenSize({1440, 2560});
    expectVec3(cam.worldToScreenPoint({1, 0, 10}), {720 + 2 * focal * 0.1f, 1280, 10});
    EXPECT_FLOAT_EQ(cam.aspect(), 0.5625f);
}

// A tall phone sees as wide as a 9:16 screen and more above and below; the matrices still
// agree with the screen mapping.
TEST_F(Projection, ScreensNarrowerThanNineBySixteenKeepItsWidthOfView) {
    Camera& cam = load({0, 0, 0}, {0, 0, 0});
    const Vec3 rightEdge{0.5625f * 10.0f / focal * 640.0f, 0, 10};  // at x = 720 on 720 x 1280
    EXPECT_NEAR(cam.worldToScreenPoint(rightEdge).x, 720.0f, 1e-2f);
    f.rt().input().setScreenSize({720, 1680});
    EXPECT_NEAR(cam.worldToScreenPoint(rightEdge).x, 720.0f, 1e-2f);
    EXPECT_NEAR(cam.worldToScreenPoint({0, 0, 10}).y, 840.0f, 1e-3f);
    Mat4 clip = cam.projectionMatrix() * cam.viewMatrix();
    Vec3 p{1.5f, 2.5f, 12.0f};
    Vec4 c = clip * Vec4(p, 1.0f);
    Vec3 s = cam.worldToScreenPoint(p);
    EXPECT_NEAR((c.x / c.w + 1.0f) * 360.0f, s.x, 1e-2f);
    EXPECT_NEAR((c.y / c.w + 1.0f) * 840.0f, s.y, 1e-2f);
    // Wider screens keep the vertical field of view, as before.
    f.rt().input().setScreenSize({1080, 1280});
    expectVec3(cam.worldToScreenPoint({1, 0, 10}), {540 + focal * 0.1f, 640, 10});
}

// The shake of hits moves only the view the renderer draws: trauma adds up to 1 and wears off
// over the decay time in real seconds; the main camera's transform never moves.
TEST_F(Projection, ShakeMovesTheDrawnViewOnlyAndWearsOff) {
    load({0, 9, -11}, {30, 0, 0});
    CameraSystem& cams = f.rt().cameras();
    const Vec3 at = f.object("/Main").transform().position();
    EXPECT_EQ(cams.shakeMatrix(), Mat4(1.0f));
    cams.shake(0.7f);
    cams.shake(0.7f);
    EXPECT_FLOAT_EQ(cams.trauma(), 1.0f);
    cams.shake(-3.0f);  // ignored
    EXPECT_FLOAT_EQ(cams.trauma(), 1.0f);
    bool moved = false;
    for (int i = 0; i < 6; ++i) {
        f.frames(1);
        moved = moved || cams.shakeMatrix() != Mat4(1.0f);
        expectVec3(f.object("/Main").transform().position(), at);
    }
    EXPECT_TRUE(moved);
    EXPECT_LT(cams.trauma(), 1.0f);
    f.frames(static_cast<int>(CameraSystem::kShakeDecay * 60.0f) + 1);
    EXPECT_EQ(cams.trauma(), 0.0f);
    EXPECT_EQ(cams.shakeMatrix(), Mat4(1.0f));
}

TEST_F(Projection, BadLensValuesAreRejected) {
    struct Case {
        json lens;
        const char* field;
    };
    const Case cases[] = {{{{"fieldOfView", 0}}, "fieldOfView"},
                          {{{"fieldOfView", 180}}, "fieldOfView"},
                          {{{"nearClip", 0}}, "nearClip"},
                          {{{"nearClip", 5}, {"farClip", 5}}, "farClip"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        json lens = c.lens;
        lens["type"] = "Camera";
        std::string error = f.loadError(json::array({{{"name", "Main"}, {"components", {lens}}}}));
        EXPECT_NE(error.find(c.field), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sawline
