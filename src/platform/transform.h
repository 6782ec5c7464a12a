#pragma once
// Position, rotation and scale of a scene object, local to its parent.
//
// World values are derived on demand by walking up the parent chain (hierarchies here are a
// few levels deep). World scale is the product of local scales, ignoring skew.

#include "platform/math.h"

namespace sawline {

class Object;

enum class Space { self, world };

class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& object() const { return owner_; }
    Transform* parent() const;

    // Local values.
    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    void setLocalRotation(Quat q) { localRotation_ = glm::normalize(q); }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(fromEuler(degrees)); }

    // World values.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    void setEulerAngles(Vec3 degrees) { setRotation(fromEuler(degrees)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    // Directions of the world rotation.
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kUp; }
    Vec3 right() const { return rotation() * kRight; }

    // Rotates by Euler angles (degrees) about the own axes or the world axes.
    void rotate(Vec3 eulerDegrees, Space space = Space::self);
    // Rotates by `degrees` about `axis` given in the own frame or in world space.
    void rotate(Vec3 axis, float degrees, Space space = Space::self);
    // Moves by `delta` given in the own frame (rotation only, as for directions) or in world space.
    void translate(Vec3 delta, Space space = Space::self);

    // Point and direction conversions between this transform's local frame and the world.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    Mat4 localToWorldMatrix() const;

private:
    Object& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = identityQuat();
    Vec3 localScale_{1.0f};
};

}  // namespace sawline
