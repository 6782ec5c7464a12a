/*
 * Connects a rigid body component to the physics world. A nonzero physicsId_ means the world knows
 * the body, and velocities are then read from and written to the world; otherwise they wait in the
 * pending members. The setters store their field and then have the world refresh the body.
 */
#include "platform/rigidbody.h"

#include <cmath>

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/runtime.h"

namespace sawline {

void Rigidbody::onEnabled() {
    runtime().physics().addBody(*this);
}
void Rigidbody::onDisabled() {
    // If the object is still active, only this component was disabled and the body is removed; if
    // the object went inactive, it is parked instead.
    if (object().activeInHierarchy()) {
        runtime().physics().removeBody(*this);
    } else {
        runtime().physics().parkBody(*this);
    }
}

void Rigidbody::onRelease() {
    if (physicsId_) runtime().physics().forgetBody(*this);
}

void Rigidbody::changed() {
    // Without an id there is nothing to refresh, and the new value simply stays in the field.
    if (physicsId_) runtime().physics().refreshBody(*this);
}

Vec3 Rigidbody::velocity() const {
    // The last argument picks the kind of motion: false for linear, true for angular.
    return physicsId_ ? runtime().physics().bodyVelocity(*this, false) : pendingVelocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    if (physicsId_) {
        runtime().physics().setBodyVelocity(*this, v, false);
    } else {
        pendingVelocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    return physicsId_ ? runtime().physics().bodyVelocity(*this, true) : pendingAngularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (physicsId_) {
        runtime().physics().setBodyVelocity(*this, w, true);
    } else {
        pendingAngularVelocity_ = w;
    }
}

void Rigidbody::addImpulse(Vec3 impulse) {
    // Keeps the divisor positive and finite. An impulse of 10 adds 5 at mass 2, but 10000 at mass
    // 0, which counts as 0.001.
    float m = std::isfinite(mass) && mass > 0.0f ? mass : kMinMass;
    setVelocity(velocity() + impulse / m);
}

void Rigidbody::setKinematic(bool on) {
    // The field is written before changed(), so the refresh is given a body that already holds the
    // new value. The setters below keep this order.
    kinematic = on;
    changed();
}

void Rigidbody::setUseGravity(bool on) {
    useGravity = on;
    changed();
}

void Rigidbody::setMass(float kilograms) {
    mass = kilograms;
    changed();
}

void Rigidbody::setDrag(float value) {
    drag = value;
    changed();
}

void Rigidbody::setAngularDrag(float value) {
    angularDrag = value;
    changed();
}

void Rigidbody::freezeRotationX(bool on) {
    rotationFrozenX = on;
    changed();
}

void Rigidbody::freezeRotationY(bool on) {
    rotationFrozenY = on;
    changed();
}

void Rigidbody::freezeRotationZ(bool on) {
    rotationFrozenZ = on;
    changed();
}

void Rigidbody::freezePositionX(bool on) {
    positionFrozenX = on;
    changed();
}

void Rigidbody::freezePositionY(bool on) {
    positionFrozenY = on;
    changed();
}

void Rigidbody::freezePositionZ(bool on) {
    positionFrozenZ = on;
    changed();
}

}  // namespace sawline
