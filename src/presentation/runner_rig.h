#pragma once
// Poses a low-poly character made of joint objects: a run cycle while it moves, an idle breath
// while it stands, a firing pose with a recoil on every shot, and a cheer at the finish. It
// reads the parameters the game already writes on the character's state machine ("play" for
// firing, "mediumState" at the station, "handFinish" at the finish) and how fast the rig
// itself travels; it writes only the local rotations (and the hips' height) of its joints.
//
// Joints are empty objects at the joint, their shapes children below them, so a rotation turns
// a limb about its joint. Limbs hang along -y; the character faces +z.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class Animator;
class Object;

class RunnerRig : public Component {
  public:
    Ref<Animator> animator;  // the character's state machine (on the gun hand)
    Ref<Object> aim;         // the gun the right hand holds while firing; optional
    Ref<Object> hips;
    Ref<Object> chest;
    Ref<Object> head;
    Ref<Object> shoulderLeft;
    Ref<Object> shoulderRight;
    Ref<Object> elbowLeft;
    Ref<Object> elbowRight;
    Ref<Object> hipLeft;
    Ref<Object> hipRight;
    Ref<Object> kneeLeft;
    Ref<Object> kneeRight;
    float strideLength = 2.4f;  // world units a full cycle (two steps) covers
    float runSpeed = 1.0f;      // world units per second from which the rig runs

    void onBegin() override;
    void onFrame() override;

  private:
    struct Weights {
        float run = 0.0f;
        float fire = 0.0f;
        float cheer = 0.0f;
    };
    void pose(float recoil);

    Weights weights_;
    float phase_ = 0.0f;  // run cycle, 0..1
    float time_ = 0.0f;   // seconds posed, for the idle breath and the cheer
    Vec3 lastPosition_{0.0f};
    Vec3 hipsRest_{0.0f};
    bool started_ = false;
};

}  // namespace sawline
