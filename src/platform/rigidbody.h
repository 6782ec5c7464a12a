#pragma once
// A body the physics world moves: dynamic (simulated, writes its pose to the object) or
// kinematic (follows the object's transform and pushes dynamic bodies out of its way). The
// colliders on the same object make up its shape; it turns about their common centre.
//
// Fields may also be written directly; the world picks the change up before its next step.
// The setters apply at once.
//  - A mass at or below zero (or not finite) is treated as kMinMass, with one log line.
//  - drag takes drag * dt of the velocity away each step (angularDrag likewise for spin).
//  - The freeze flags zero that one axis of the world-space linear or angular motion (also of
//    velocities set by code).
// Outside the world (object inactive, component disabled) the body keeps what setVelocity and
// addImpulse give it and starts with that when it enters; otherwise it enters at rest.

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace sawline {

class Rigidbody : public Component {
  public:
    static constexpr float kMinMass = 0.001f;

    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    bool rotationFrozenX = false;
    bool rotationFrozenY = false;
    bool rotationFrozenZ = false;
    bool positionFrozenX = false;
    bool positionFrozenY = false;
    bool positionFrozenZ = false;
    // Off: the body never falls asleep (see PhysicsSettings for when bodies do).
    bool canSleep = true;
    // On: a fast body is swept along its step so it cannot pass through thin colliders.
    bool continuousCollision = false;

    // World-space velocity of the centre of mass, in units per second.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    // World-space spin in radians per second.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 radiansPerSecond);
    // An instant change of momentum: velocity += impulse / mass (frozen axes excepted).
    void addImpulse(Vec3 worldImpulse);

    bool isKinematic() const { return kinematic; }
    void setKinematic(bool on);
    void setUseGravity(bool on);
    void setMass(float kilograms);
    void setDrag(float value);
    void setAngularDrag(float value);
    void freezeRotationX(bool on);
    void freezeRotationY(bool on);
    void freezeRotationZ(bool on);
    void freezePositionX(bool on);
    void freezePositionY(bool on);
    void freezePositionZ(bool on);

    // True while the body takes part in the simulation.
    bool inWorld() const { return physicsId_ != 0 && !physicsParked_; }

    void onEnabled() override;
    void onDisabled() override;
    void onRelease() override;

  private:
    friend class PhysicsWorld;
    void changed();

    std::uint64_t physicsId_ = 0;
    std::uint64_t physicsGeneration_ = 0;
    bool physicsParked_ = false;
    Vec3 pendingVelocity_{0.0f};
    Vec3 pendingAngularVelocity_{0.0f};
};

}  // namespace sawline
