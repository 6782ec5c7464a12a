#pragma once
// The Bullet side of the physics world, private to the platform library: conversions and the
// collision shapes built from collider descriptions. Game code never includes this.

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

#include "platform/colliders.h"
#include "platform/math.h"

namespace sawline::bullet {

inline btVector3 toBt(Vec3 v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion toBt(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
inline Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// The collision shape of one collider, with what it was built from so edits that keep the
// mesh (a change of scale) reuse the expensive parts.
struct BuiltShape {
    // Concave meshes: the triangle data the shape points into, then the tree over it.
    std::vector<btScalar> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> triangles;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
    // Hulls keep unscaled points and take the object's scale as local scaling.
    std::unique_ptr<btConvexHullShape> hull;
    // Boxes, capsules, or the scaled view of the tree.
    std::unique_ptr<btCollisionShape> primitive;
    std::shared_ptr<const Mesh> mesh;  // the mesh the hull or tree was built from
    std::uint64_t meshVersion = 0;

    btCollisionShape* shape = nullptr;                // what goes into the world; null: no shape
    btTransform offset = btTransform::getIdentity();  // shape frame in the object's frame
};

// Builds (or rebuilds in place) the shape of `desc` at world scale `scale`. `onBody`: the
// collider belongs to a Rigidbody, which cannot take a triangle mesh, so it gets the hull.
void buildShape(BuiltShape& out, const ColliderShape& desc, Vec3 scale, bool onBody);

}  // namespace sawline::bullet
