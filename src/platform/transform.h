#pragma once
// Position, rotation and scale of a scene object, local to its parent.
//
// World values are derived from the parent chain and cached: a local change marks the object and
// its descendants stale, and the next world read recomputes only what is stale. World scale is
// the product of local scales, ignoring skew.

#include <cstdint>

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
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        changed();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        changed();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        changed();
    }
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

    // Grows whenever this transform's world pose may have changed (its own local values or an
    // ancestor's, or its parent): compare two readings to skip work on objects that did not move.
    std::uint64_t worldStamp() const;

    // The parent changed (called by Object when re-parenting); `stampBefore` is the world stamp
    // read before the change, so the stamp keeps growing whatever the new parent's is.
    void parentChanged(std::uint64_t stampBefore);

  private:
    void changed();
    void markStale() const;
    void refresh() const;

    Object& owner_;
    Vec3 localPosition_{0.0f};
    Quat localRotation_ = identityQuat();
    Vec3 localScale_{1.0f};
    std::uint64_t localStamp_ = 0;
    // The cached world pose; stale implies every descendant is stale as well.
    mutable bool stale_ = true;
    mutable Vec3 worldPosition_{0.0f};
    mutable Quat worldRotation_ = identityQuat();
    mutable Vec3 worldScale_{1.0f};
};

}  // namespace sawline
