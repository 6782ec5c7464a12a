#include "presentation/runner_rig.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/animator.h"
#include "platform/clock.h"
#include "platform/object.h"

namespace sawline {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;
constexpr Vec3 kPitch{1.0f, 0.0f, 0.0f};
constexpr Vec3 kRoll{0.0f, 0.0f, 1.0f};

// A limb swung forward (toward +z) by `degrees`; negative swings it back.
Quat swing(float degrees) {
    return angleAxis(-degrees, kPitch);
}

// A limb raised out to its side by `degrees`, `side` -1 for the left and +1 for the right.
Quat spread(float degrees, float side) {
    return angleAxis(side * degrees, kRoll);
}

// The rotation taking the unit vector `from` onto the unit vector `to`.
Quat between(Vec3 from, Vec3 to) {
    float d = glm::dot(from, to);
    if (d < -0.9999f) return angleAxis(180.0f, kRoll);
    Vec3 c = glm::cross(from, to);
    return glm::normalize(Quat(1.0f + d, c.x, c.y, c.z));
}

// Moves `weight` toward `target` at `rate` per second without overshooting.
float approach(float weight, float target, float rate, float dt) {
    float step = rate * dt;
    return weight < target ? std::min(target, weight + step) : std::max(target, weight - step);
}

void setRotation(const Ref<Object>& joint, const Quat& q) {
    if (joint) joint->transform().setLocalRotation(q);
}

bool flag(const Animator* a, std::string_view name) {
    return a && a->parameterIndex(name) >= 0 && a->getBool(name);
}

}  // namespace

void RunnerRig::onBegin() {
    lastPosition_ = transform().position();
    if (hips) hipsRest_ = hips->transform().localPosition();
}

void RunnerRig::onFrame() {
    const float dt = clock().deltaTime();
    if (!(dt > 0.0f)) return;
    time_ += dt;

    // How fast the rig travels over the ground; a jump (pushed back, or the first frame) is no
    // stride.
    Vec3 here = transform().position();
    Vec3 moved = here - lastPosition_;
    lastPosition_ = here;
    float speed = started_ ? std::hypot(moved.x, moved.z) / dt : 0.0f;
    started_ = true;
    if (speed > 40.0f) speed = 0.0f;

    const Animator* a = animator.get();
    const bool firing = flag(a, "play") || flag(a, "mediumState");
    const bool cheering = flag(a, "handFinish");
    weights_.run = approach(weights_.run, speed > runSpeed && !cheering ? 1.0f : 0.0f, 5.0f, dt);
    weights_.fire = approach(weights_.fire, firing && !cheering ? 1.0f : 0.0f, 6.0f, dt);
    weights_.cheer = approach(weights_.cheer, cheering ? 1.0f : 0.0f, 4.0f, dt);
    if (strideLength > 0.0f) phase_ = std::fmod(phase_ + speed * dt / strideLength, 1.0f);

    // A kick back just after every shot: the shot fires as the firing clip loops.
    float recoil = 0.0f;
    if (a && weights_.fire > 0.0f && a->currentStateName() == "Firing") {
        float t = a->normalizedTime();
        recoil = std::exp(-10.0f * (t - std::floor(t))) * weights_.fire;
    }
    pose(recoil);
}

void RunnerRig::pose(float recoil) {
    const float run = weights_.run, fire = weights_.fire, cheer = weights_.cheer;
    const float s = std::sin(kTwoPi * phase_);
    const float breath = std::sin(kTwoPi * time_ / 2.6f);

    // Legs: a stride each way, the knee folding as the leg swings behind.
    setRotation(hipLeft, swing(38.0f * s * run));
    setRotation(hipRight, swing(-38.0f * s * run));
    setRotation(kneeLeft, swing(-(8.0f + 55.0f * std::max(0.0f, -s)) * run - 4.0f));
    setRotation(kneeRight, swing(-(8.0f + 55.0f * std::max(0.0f, s)) * run - 4.0f));

    // Hips: bob twice a cycle, breathe when standing, hop when cheering.
    if (hips) {
        float bob = 0.06f * std::abs(s) * run + 0.012f * breath * (1.0f - run);
        bob += 0.18f * std::abs(std::sin(kTwoPi * time_ * 0.8f)) * cheer;
        hips->transform().setLocalPosition(hipsRest_ + Vec3(0.0f, bob, 0.0f));
    }
    setRotation(chest, angleAxis(10.0f * s * run * (1.0f - fire), kUp) *
                           swing(6.0f * run + 4.0f * fire - 7.0f * recoil - 6.0f * cheer));
    setRotation(head, swing(-4.0f * run - 3.0f * fire + 3.0f * breath * (1.0f - run)));

    // Arms, running: a swing opposite to the legs, elbows bent.
    Quat runLeft = swing(-42.0f * s * run) * spread(7.0f, -1.0f);
    Quat runRight = swing(42.0f * s * run) * spread(7.0f, 1.0f);
    Quat elbowRun = swing(20.0f + 45.0f * run);
    // Firing: the right hand on the gun, the left one reaching across to steady it.
    Quat fireRight = swing(75.0f) * spread(4.0f, 1.0f);
    if (aim && shoulderRight && shoulderRight->transform().parent()) {
        const Transform& shoulder = shoulderRight->transform();
        Vec3 toGun = aim->transform().position() - shoulder.position();
        float len = glm::length(toGun);
        if (len > 1e-4f) {
            Vec3 local = glm::inverse(shoulder.parent()->rotation()) * (toGun / len);
            fireRight = between(Vec3(0.0f, -1.0f, 0.0f), local);
        }
    }
    Quat fireLeft = swing(70.0f) * spread(28.0f, 1.0f);
    Quat elbowFireLeft = swing(55.0f);
    Quat elbowFireRight = swing(25.0f - 20.0f * recoil);
    // Cheering: both arms up.
    Quat cheerArm = swing(160.0f + 12.0f * std::sin(kTwoPi * time_ * 1.6f));
    Quat elbowCheer = swing(15.0f);

    setRotation(shoulderLeft, slerp(slerp(runLeft, fireLeft, fire), cheerArm, cheer));
    setRotation(shoulderRight, slerp(slerp(runRight, fireRight, fire), cheerArm, cheer));
    setRotation(elbowLeft, slerp(slerp(elbowRun, elbowFireLeft, fire), elbowCheer, cheer));
    setRotation(elbowRight, slerp(slerp(elbowRun, elbowFireRight, fire), elbowCheer, cheer));
}

}  // namespace sawline
