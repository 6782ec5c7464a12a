/*
 * Builds small JSON scenes holding a main camera with a brain and a set of prioritised shots,
 * steps frames, and checks which shot is live and what pose the main camera ends up with. Scenes
 * come from shot and rig, and the fixture reads the results back through the runtime's camera
 * system. Changes to priority or activation are followed by a frame before the live shot is
 * checked. Poses are compared within a tolerance while a blend runs and exactly once it has
 * arrived.
 */
#include <gtest/gtest.h>

#include "platform/camera.h"
#include "platform/clock.h"
#include "ui/scene_fixture.h"

namespace sawline {
namespace {

using nlohmann::json;
using testing::SceneFixture;

// The position is compared axis by axis within eps, but the rotation by the angle between the two
// quaternions, with a fixed tolerance of 0.05 that eps does not change.
void expectPose(const Object& o, Vec3 position, Quat rotation, float eps = 1e-4f) {
    Vec3 p = o.transform().position();
    EXPECT_NEAR(p.x, position.x, eps);
    EXPECT_NEAR(p.y, position.y, eps);
    EXPECT_NEAR(p.z, position.z, eps);
    EXPECT_NEAR(angleBetween(o.transform().rotation(), rotation), 0.0f, 0.05f);
}

// The component list holds exactly one entry, the VirtualCamera, so a test can reach its fields as
// components[0].
json shot(std::string name, Vec3 position, int priority, bool active = true) {
    return {{"name", std::move(name)},
            {"active", active},
            {"position", {position.x, position.y, position.z}},
            {"components", {{{"type", "VirtualCamera"}, {"priority", priority}}}}};
}

// A main camera with a brain and a set of shots.
json rig(json shots, float blendTime = 0.0f) {
    // The main camera starts at y 50, a height no shot uses, so a camera that nothing drives is
    // easy to tell from a driven one. The default blend time of 0 makes a switch arrive within one
    // frame.
    return json::array({{{"name", "Main"},
                         {"position", {0, 50, 0}},
                         {"components",
                          {{{"type", "Camera"}, {"isMain", true}},
                           {{"type", "CameraBrain"}, {"blendTime", blendTime}}}}},
                        {{"name", "Shots"}, {"children", std::move(shots)}}});
}

class VirtualCameras : public ::testing::Test {
  protected:
    VirtualCamera* live() { return f.rt().cameras().liveCamera(); }
    // Gives "none" instead of reading a name through a null camera, so a scene without a live shot
    // can be compared like the others.
    std::string liveName() { return live() ? live()->object().name() : "none"; }
    Vec3 mainPosition() { return f.object("/Main").transform().position(); }
    SceneFixture f;
};

TEST_F(VirtualCameras, HighestPriorityIsLiveAndDrivesTheMainCamera) {
    // The winner stands in the middle of the list, so neither being first nor being last can
    // explain why it is live.
    f.load(rig(
        {shot("Run", {0, 5, -8}, 10), shot("Finale", {3, 4, 20}, 20), shot("Low", {9, 9, 9}, 5)}));
    f.frames(1);
    EXPECT_EQ(liveName(), "Finale");
    EXPECT_EQ(f.rt().cameras().mainCamera(), &f.get<Camera>("/Main"));
    expectPose(f.object("/Main"), {3, 4, 20}, identityQuat());

    // Run goes from 10 to 30 and so passes Finale's 20; the next frame has to notice the changed
    // number without any activation.
    f.get<VirtualCamera>("/Shots/Run").setPriority(30);
    f.frames(1);
    EXPECT_EQ(liveName(), "Run");
    expectPose(f.object("/Main"), {0, 5, -8}, identityQuat());
}

TEST_F(VirtualCameras, TiesGoToTheMostRecentlyActivated) {
    // Only A is active at first. All three share priority 10, so from here on the order of
    // activation alone decides.
    f.load(rig({shot("A", {1, 0, 0}, 10), shot("B", {2, 0, 0}, 10, false),
                shot("C", {3, 0, 0}, 10, false)}));
    f.frames(1);
    EXPECT_EQ(liveName(), "A");
    // C is activated before B although it stands after it in the scene. B winning shows that the
    // time of activation counts, not the place in the list.
    f.object("/Shots/C").setActive(true);
    f.object("/Shots/B").setActive(true);
    f.frames(1);
    EXPECT_EQ(liveName(), "B");
    // Re-enabling counts as a new activation.
    f.get<VirtualCamera>("/Shots/A").setEnabled(false);
    f.get<VirtualCamera>("/Shots/A").setEnabled(true);
    f.frames(1);
    EXPECT_EQ(liveName(), "A");
    EXPECT_NEAR(mainPosition().x, 1.0f, 1e-5f);
}

TEST_F(VirtualCameras, DeactivatingTheLiveShotFallsBack) {
    f.load(rig({shot("Run", {0, 5, -8}, 10), shot("Win", {0, 9, 9}, 50)}));
    f.frames(1);
    EXPECT_EQ(liveName(), "Win");
    f.object("/Shots/Win").setActive(false);
    f.frames(1);
    EXPECT_EQ(liveName(), "Run");
    expectPose(f.object("/Main"), {0, 5, -8}, identityQuat());

    // Removes the last usable shot, since Win is already inactive.
    f.scene().destroy(f.object("/Shots/Run"));
    f.frames(1);
    EXPECT_EQ(liveName(), "none");
    // With no shot left the main camera stays, and its own moves stick.
    expectPose(f.object("/Main"), {0, 5, -8}, identityQuat());
    // Two frames follow this move. A brain that still applied the last shot's pose would pull the
    // camera back to (0, 5, -8).
    f.object("/Main").transform().setPosition({7, 7, 7});
    f.frames(2);
    expectPose(f.object("/Main"), {7, 7, 7}, identityQuat());
}

TEST_F(VirtualCameras, WithoutShotsTheMainCameraKeepsItsTransform) {
    f.load(rig(json::array()));
    f.frames(3);
    EXPECT_EQ(liveName(), "none");
    expectPose(f.object("/Main"), {0, 50, 0}, identityQuat());
    EXPECT_FALSE(f.rt().cameras().isBlending());
}

TEST_F(VirtualCameras, FollowKeepsTheOffsetInTheTargetsFrameAndLookAtAims) {
    json follow = shot("Chase", {0, 0, 0}, 10);
    follow["components"][0]["follow"] = "/Runner";
    // The offset is turned with the target: a yaw of 90 degrees takes (0, 3, -6) to (-6, 3, 0),
    // and adding the runner's (10, 0, 0) gives the expected (4, 3, 0).
    follow["components"][0]["followOffset"] = {0, 3, -6};
    // The aim goes to the head, one unit above the runner, so the followed and the watched point
    // differ and cannot be mixed up unnoticed.
    follow["components"][0]["lookAt"] = "/Runner/Head";
    json scene = rig({follow});
    scene.push_back({{"name", "Runner"},
                     {"position", {10, 0, 0}},
                     {"rotation", {0, 90, 0}},
                     {"children", {{{"name", "Head"}, {"position", {0, 1, 0}}}}}});
    f.load(scene);
    f.frames(1);
    // Turned to face +x, "behind" the runner is -x.
    Vec3 expected{4, 3, 0};
    // The view direction is (10, 1, 0) - (4, 3, 0) = (6, -2, 0), slightly downwards.
    Quat aim = lookRotation(Vec3(10, 1, 0) - expected);
    expectPose(f.object("/Main"), expected, aim);
    // The shot's own transform has to move as well, not just the camera that copies it.
    expectPose(f.object("/Shots/Chase"), expected, aim);

    // The head is a child and moves along, so the direction stays (6, -2, 0) and the same aim
    // still holds; only z changes by 30.
    f.object("/Runner").transform().setPosition({10, 0, 30});
    f.frames(1);
    expectPose(f.object("/Main"), {4, 3, 30}, aim);

    // A followed object that is gone leaves the shot where it was.
    f.scene().destroy(f.object("/Runner"));
    f.frames(1);
    expectPose(f.object("/Main"), {4, 3, 30}, aim);
}

TEST_F(VirtualCameras, SwitchingBlendsOverTheBlendTimeInRealTime) {
    json shots = {shot("Run", {0, 0, 0}, 10), shot("Win", {16, 0, 0}, 20, false)};
    // The second shot also gets a yaw, so the blend has a rotation to interpolate and not just a
    // position.
    shots[1]["rotation"] = {0, 90, 0};
    f.load(rig(shots, 0.5f));
    f.frames(1);  // the first shot is a cut
    EXPECT_FALSE(f.rt().cameras().isBlending());
    expectPose(f.object("/Main"), {0, 0, 0}, identityQuat());

    f.rt().clock().setTimeScale(0.0f);  // game time stopped: blends still run
    f.object("/Shots/Win").setActive(true);
    // A blend of 0.5 seconds takes four such steps, at u = 0.25, 0.5, 0.75 and 1. These fractions
    // are exact in binary, so no rounding shifts the last step.
    const float dt = 0.125f;
    f.frames(1, dt);  // the switch frame starts the blend where the camera is
    EXPECT_TRUE(f.rt().cameras().isBlending());
    EXPECT_EQ(liveName(), "Win");
    expectPose(f.object("/Main"), {0, 0, 0}, identityQuat());

    // Eased in and out: 3u^2 - 2u^3 of the way after a quarter, half and three quarters.
    const Quat end = fromEuler({0, 90, 0});
    // For u = 0.25 the sum is 0.1875 - 0.03125 = 0.15625, which puts x at 16 * 0.15625 = 2.5.
    const float eased[] = {0.15625f, 0.5f, 0.84375f};
    for (float e : eased) {
        f.frames(1, dt);
        SCOPED_TRACE(e);
        EXPECT_TRUE(f.rt().cameras().isBlending());
        expectPose(f.object("/Main"), {16 * e, 0, 0}, slerp(identityQuat(), end, e));
    }
    // The fourth step reaches u = 1. The blend is over and the pose must be the shot's own, hence
    // the exact comparisons below.
    f.frames(1, dt);
    EXPECT_FALSE(f.rt().cameras().isBlending());
    EXPECT_EQ(f.object("/Main").transform().position(), Vec3(16, 0, 0));
    EXPECT_EQ(f.object("/Main").transform().rotation(),
              f.object("/Shots/Win").transform().rotation());
}

TEST_F(VirtualCameras, ABlendAimsAtAMovingShotAndCanBeRedirected) {
    f.load(rig({shot("Run", {0, 0, 0}, 10), shot("Win", {8, 0, 0}, 20, false),
                shot("Lose", {0, 8, 0}, 30, false)},
               1.0f));
    f.frames(1);
    f.object("/Shots/Win").setActive(true);
    // The first of the 31 frames only starts the blend; the other 30 cover half of the one second.
    // Half the time eases to 0.5, so x is 8 * 0.5 = 4.
    f.frames(31, 1.0f / 60.0f);  // half way
    EXPECT_NEAR(mainPosition().x, 4.0f, 1e-3f);
    // Redirected mid-blend: the new blend starts from the in-between pose.
    f.object("/Shots/Lose").setActive(true);
    // The frame of the switch makes no progress yet, so the camera must still be where the first
    // blend had brought it, without jumping to Win or back to Run.
    f.frames(1);
    EXPECT_NEAR(mainPosition().x, 4.0f, 1e-3f);
    EXPECT_NEAR(mainPosition().y, 0.0f, 1e-3f);
    f.object("/Shots/Lose").transform().setPosition({0, 10, 0});  // the target moves on
    // The blend must end at the shot's present y of 10, not at the 8 it had when the blend began.
    f.frames(61);
    EXPECT_FALSE(f.rt().cameras().isBlending());
    EXPECT_EQ(mainPosition(), Vec3(0, 10, 0));
}

TEST_F(VirtualCameras, ABlendTimeOfZeroCuts) {
    f.load(rig({shot("Run", {0, 0, 0}, 10), shot("Win", {8, 0, 0}, 20, false)}, 0.0f));
    f.frames(1);
    f.object("/Shots/Win").setActive(true);
    // Unlike with a positive blend time, the frame of the switch already shows the new pose.
    f.frames(1);
    EXPECT_FALSE(f.rt().cameras().isBlending());
    EXPECT_EQ(mainPosition(), Vec3(8, 0, 0));
}

TEST_F(VirtualCameras, MainCameraIsTheMarkedOneElseTheFirst) {
    json cams =
        json::array({{{"name", "Overlay"}, {"components", {{{"type", "Camera"}}}}},
                     {{"name", "Main"}, {"components", {{{"type", "Camera"}, {"isMain", true}}}}}});
    // No frame runs between the checks that follow: mainCamera has to be right straight after the
    // load and after each change of activity. Overlay stands first, so only the mark can make Main
    // win.
    f.load(cams);
    EXPECT_EQ(f.rt().cameras().mainCamera(), &f.get<Camera>("/Main"));
    f.object("/Main").setActive(false);
    EXPECT_EQ(f.rt().cameras().mainCamera(), &f.get<Camera>("/Overlay"));
    f.object("/Overlay").setActive(false);
    EXPECT_EQ(f.rt().cameras().mainCamera(), nullptr);
    f.frames(1);  // nothing to drive: no harm
}

TEST_F(VirtualCameras, ANegativeBlendTimeIsRejected) {
    // The load itself has to fail, and its message must name the field so that the scene's author
    // can find it.
    std::string error = f.loadError(rig(json::array(), -1.0f));
    EXPECT_NE(error.find("blendTime"), std::string::npos) << error;
}

TEST_F(VirtualCameras, AReloadForgetsTheOldShots) {
    f.load(rig({shot("Run", {0, 0, 0}, 10)}));
    f.frames(1);
    f.load(rig(json::array()));
    // Checked before a frame runs, because a pointer kept from the old scene would already be
    // dangling here.
    EXPECT_EQ(live(), nullptr);
    f.frames(1);
    // Run stood at the origin, so a leftover shot would show up as a camera that has left y 50.
    expectPose(f.object("/Main"), {0, 50, 0}, identityQuat());
}

}  // namespace
}  // namespace sawline
