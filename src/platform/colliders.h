#pragma once
// Colliders: the shapes objects collide and overlap with. A collider on an object without a
// Rigidbody is static (it follows its object's transform, which game code may move); with a
// Rigidbody its shape is part of that body. Shapes are sized by the object's world scale.
//
// Fields may be written directly; the world rebuilds the shape before its next step. Sizes are
// taken as their absolute values, and anything thinner than kMinExtent is that thin.
//  - BoxCollider: a box of `size` around `center` (object frame, before scale).
//  - CapsuleCollider: a capsule `height` long end to end with `radius`, along the object's x, y
//    or z axis (`direction` 0, 1, 2); the radius scales with the larger of the other two axes.
//  - MeshCollider: the convex hull of the vertices of the Mesh on the object's MeshFilter,
//    rebuilt whenever that mesh changes. Without a mesh (or vertices) it has no shape and no
//    contacts. With convex off, a static collider uses the mesh's triangles themselves; on a
//    Rigidbody's object it stays a hull. Hulls are kHullMargin fatter than their vertices.

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/component.h"
#include "platform/math.h"
#include "platform/mesh.h"

namespace sawline {

class Rigidbody;

// What a collider's shape is built from; the world rebuilds the shape when this changes.
struct ColliderShape {
    enum class Kind { box, capsule, hull, triangles };
    Kind kind = Kind::box;
    bool trigger = false;
    Vec3 center{0.0f};
    Vec3 size{1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    std::shared_ptr<const Mesh> mesh;
    std::uint64_t meshVersion = 0;
};

class Collider : public Component {
  public:
    static constexpr float kMinExtent = 0.0005f;
    static constexpr float kHullMargin = 0.01f;

    bool trigger = false;
    // Surface of a solid collider; none: the scene's (PhysicsSettings). A Rigidbody's colliders
    // make one surface: the first of them that sets a value gives it. A contact combines the
    // two sides' values by multiplying them.
    std::optional<float> friction;
    std::optional<float> restitution;

    bool isTrigger() const { return trigger; }
    void setTrigger(bool on);
    // World-space box around the shape at the object's current pose; an empty box at the
    // object's position while the collider is out of the world or has no shape.
    Bounds bounds() const;
    // The enabled Rigidbody on this collider's object, if any.
    Rigidbody* attachedRigidbody() const;
    // True while the collider is in the physics world.
    bool inWorld() const { return physicsId_ != 0 && !physicsParked_; }

    virtual ColliderShape describe() const = 0;

    void onEnabled() override;
    void onDisabled() override;
    void onRelease() override;

  protected:
    // Rebuilds the shape now instead of before the next step (setters of the derived types).
    void changed();

  private:
    friend class PhysicsWorld;
    std::uint64_t physicsId_ = 0;
    std::uint64_t physicsGeneration_ = 0;
    bool physicsParked_ = false;
};

class BoxCollider : public Collider {
  public:
    Vec3 center{0.0f};
    Vec3 size{1.0f};

    void setCenter(Vec3 c);
    void setSize(Vec3 s);
    ColliderShape describe() const override;
};

class CapsuleCollider : public Collider {
  public:
    Vec3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0 x, 1 y, 2 z

    void setCenter(Vec3 c);
    void setRadius(float r);
    void setHeight(float h);
    void setDirection(int axis);
    ColliderShape describe() const override;
};

class MeshCollider : public Collider {
  public:
    bool convex = true;

    void setConvex(bool on);
    ColliderShape describe() const override;
};

}  // namespace sawline
