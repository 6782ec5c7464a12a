/*
 * Keeps colliders in step with the physics world as they are switched, edited or released, and
 * turns their fields into Bullet shapes. The setters store a value and then ask physics for a
 * refresh, which is skipped while the collider has no physics id. describe() gathers the fields
 * into a plain ColliderShape, and buildShape() combines such a description with a world scale to
 * fill a BuiltShape. That structure owns the Bullet objects and the arrays they read, while its
 * `shape` pointer merely selects the one to use and is null when nothing could be built.
 */
#include "platform/colliders.h"

#include <algorithm>
#include <cmath>

#include "platform/object.h"
#include "platform/physics.h"
#include "platform/physics_bullet.h"
#include "platform/rigidbody.h"
#include "platform/runtime.h"

namespace sawline {

void Collider::onEnabled() {
    runtime().physics().addCollider(*this);
}
void Collider::onDisabled() {
    // An object switched off (a withdrawn saw) keeps its place in the world for a cheap
    // return; a collider switched off on an active object leaves it.
    if (object().activeInHierarchy()) {
        runtime().physics().removeCollider(*this);
    } else {
        runtime().physics().parkCollider(*this);
    }
}

void Collider::onRelease() {
    if (physicsId_) runtime().physics().forgetCollider(*this);
}

// Setters call this after storing the new value, so a refresh finds the current fields. Without a
// physics id there is nothing to refresh, and the stored value waits for the next describe().
void Collider::changed() {
    if (physicsId_) runtime().physics().refreshCollider(*this);
}

void Collider::setTrigger(bool on) {
    trigger = on;
    changed();
}

// Without a physics id the result is an empty box at the object's position, not an estimate from
// the collider's fields.
Bounds Collider::bounds() const {
    if (physicsId_) return runtime().physics().colliderBounds(*this);
    return Bounds{transform().position(), Vec3(0.0f)};
}

// Looks on the collider's own object, not on its parents, and treats a disabled body as none.
Rigidbody* Collider::attachedRigidbody() const {
    Rigidbody* body = object().get<Rigidbody>();
    return body && body->enabled() ? body : nullptr;
}

void BoxCollider::setCenter(Vec3 c) {
    center = c;
    changed();
}

void BoxCollider::setSize(Vec3 s) {
    size = s;
    changed();
}

ColliderShape BoxCollider::describe() const {
    ColliderShape d;
    d.kind = ColliderShape::Kind::box;
    d.trigger = trigger;
    d.center = center;
    d.size = size;
    return d;
}

void CapsuleCollider::setCenter(Vec3 c) {
    center = c;
    changed();
}

void CapsuleCollider::setRadius(float r) {
    radius = r;
    changed();
}

void CapsuleCollider::setHeight(float h) {
    height = h;
    changed();
}

void CapsuleCollider::setDirection(int axis) {
    direction = axis;
    changed();
}

ColliderShape CapsuleCollider::describe() const {
    ColliderShape d;
    d.kind = ColliderShape::Kind::capsule;
    d.trigger = trigger;
    d.center = center;
    d.radius = radius;
    d.height = height;
    d.direction = direction;
    return d;
}

void MeshCollider::setConvex(bool on) {
    convex = on;
    changed();
}

ColliderShape MeshCollider::describe() const {
    ColliderShape d;
    d.kind = convex ? ColliderShape::Kind::hull : ColliderShape::Kind::triangles;
    d.trigger = trigger;
    // Without a filter or mesh, `mesh` stays unset and buildShape() produces no shape. The version
    // lets it notice edits made to the same mesh object.
    if (const MeshFilter* filter = object().get<MeshFilter>(); filter && filter->mesh) {
        d.mesh = filter->mesh;
        d.meshVersion = filter->mesh->version();
    }
    return d;
}

namespace bullet {

namespace {

constexpr float kMinScale = 1e-4f;
constexpr float kBoxMargin = 0.04f;

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Magnitudes of the world scale, kept away from zero so no shape collapses.
Vec3 shapeScale(Vec3 s) {
    // For example, a scale of (-2, 0, NaN) becomes (2, 0.0001, 1).
    auto one = [](float c) { return std::isfinite(c) ? std::max(std::abs(c), kMinScale) : 1.0f; };
    return {one(s.x), one(s.y), one(s.z)};
}

Vec3 finiteOr(Vec3 v, Vec3 fallback) {
    return finite(v) ? v : fallback;
}
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

void buildHull(BuiltShape& out, const Mesh& mesh) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const Vec3& v : mesh.vertices()) {
        // Passing false puts off the bounds update for each point, so recalcLocalAabb() must run
        // once the points are final.
        if (finite(v)) hull->addPoint(toBt(v), false);
    }
    // With no finite vertex `out.hull` stays null, and so does the final shape.
    if (hull->getNumPoints() == 0) return;
    if (hull->getNumPoints() >= 4) {
        // Keep only the hull's corners: a road mesh has thousands of vertices, most inside.
        btAlignedObjectArray<btVector3> all;
        // Optimizing replaces the hull's points, so they are copied first. If it leaves none, the
        // copy is put back rather than losing the shape.
        for (int i = 0; i < hull->getNumPoints(); ++i)
            all.push_back(hull->getUnscaledPoints()[i]);
        hull->optimizeConvexHull();
        if (hull->getNumPoints() == 0) {
            for (int i = 0; i < all.size(); ++i)
                hull->addPoint(all[i], false);
        }
    }
    // The margin is set before the bounds are recalculated because the cached bounds include it.
    hull->setMargin(Collider::kHullMargin);
    hull->recalcLocalAabb();
    out.hull = std::move(hull);
}

void buildTree(BuiltShape& out, const Mesh& mesh) {
    const std::vector<Vec3>& verts = mesh.vertices();
    std::vector<bool> usable(verts.size());
    out.vertices.reserve(verts.size() * 3);
    for (std::size_t i = 0; i < verts.size(); ++i) {
        usable[i] = finite(verts[i]);
        // An unusable vertex is stored as zero instead of being left out, since removing it would
        // shift the indices of those after it. Triangles that use it are skipped below.
        Vec3 v = usable[i] ? verts[i] : Vec3(0.0f);
        out.vertices.insert(out.vertices.end(), {v.x, v.y, v.z});
    }
    for (int sub = 0; sub < mesh.submeshCount(); ++sub) {
        const std::vector<std::uint32_t>& tris = mesh.triangles(sub);
        // Leftover indices that do not make a full triangle are ignored: 7 indices give 2
        // triangles.
        for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
            std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
            if (a >= verts.size() || b >= verts.size() || c >= verts.size()) continue;
            if (!usable[a] || !usable[b] || !usable[c] || a == b || b == c || a == c) continue;
            out.indices.insert(out.indices.end(),
                               {static_cast<int>(a), static_cast<int>(b), static_cast<int>(c)});
        }
    }
    // Leaving the tree null tells buildShape() to fall back to a hull.
    if (out.indices.empty()) {
        out.vertices.clear();
        return;
    }
    // Bullet keeps pointers into these arrays instead of copying them, so `indices` and `vertices`
    // must not be resized while the tree exists.
    out.triangles = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(out.indices.size() / 3), out.indices.data(),
        static_cast<int>(3 * sizeof(int)), static_cast<int>(verts.size()), out.vertices.data(),
        static_cast<int>(3 * sizeof(btScalar)));
    out.tree = std::make_unique<btBvhTriangleMeshShape>(out.triangles.get(), true);
}

// Frees users before what they point to: the primitive may wrap the tree, the tree reads the
// triangle array, and that array reads the indices and vertices.
void dropMeshParts(BuiltShape& out) {
    out.primitive.reset();
    out.hull.reset();
    out.tree.reset();
    out.triangles.reset();
    out.indices.clear();
    out.vertices.clear();
    out.mesh.reset();
    out.meshVersion = 0;
}

}  // namespace

// Rebuilds `out` in place and may free the previous parts, so pointers to the old shape must not
// be kept. Sizes use the magnitude of the scale, but the center offset keeps its sign: with an x
// scale of -1, a center at x = 2 moves to -2 while the extents stay positive.
void buildShape(BuiltShape& out, const ColliderShape& desc, Vec3 scale, bool onBody) {
    Vec3 signedScale = finiteOr(scale, Vec3(1.0f));
    Vec3 s = shapeScale(signedScale);
    out.shape = nullptr;
    out.offset = btTransform::getIdentity();

    switch (desc.kind) {
        case ColliderShape::Kind::box: {
            dropMeshParts(out);
            Vec3 size = finiteOr(desc.size, Vec3(1.0f));
            Vec3 half = glm::max(glm::abs(size * s) * 0.5f, Vec3(Collider::kMinExtent));
            auto box = std::make_unique<btBoxShape>(toBt(half));
            // Bullet takes the margin out of the box's half extents, so it is capped at the
            // smallest one to keep the inner box from going negative.
            box->setMargin(std::min(kBoxMargin, std::min({half.x, half.y, half.z})));
            out.offset.setOrigin(toBt(finiteOr(desc.center, Vec3(0.0f)) * signedScale));
            out.primitive = std::move(box);
            break;
        }
        case ColliderShape::Kind::capsule: {
            dropMeshParts(out);
            int axis = std::clamp(desc.direction, 0, 2);
            float along = s[axis];
            // The larger of the two scales across the axis sets the radius, because a capsule's
            // cross-section has to stay round.
            float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            float radius =
                std::max(std::abs(finiteOr(desc.radius, 0.5f)) * across, Collider::kMinExtent);
            float length = std::abs(finiteOr(desc.height, 2.0f)) * along;
            // The described height includes both caps, but Bullet wants just the distance between
            // their centers. At unit scale, height 2 and radius 0.5 give 1; height 0.8 would give
            // -0.2 and is raised to 0, leaving a sphere.
            float cylinder = std::max(length - 2.0f * radius, 0.0f);
            if (axis == 0) {
                out.primitive = std::make_unique<btCapsuleShapeX>(radius, cylinder);
            } else if (axis == 1) {
                out.primitive = std::make_unique<btCapsuleShape>(radius, cylinder);
            } else {
                out.primitive = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            }
            out.offset.setOrigin(toBt(finiteOr(desc.center, Vec3(0.0f)) * signedScale));
            break;
        }
        case ColliderShape::Kind::hull:
        case ColliderShape::Kind::triangles: {
            if (!desc.mesh) {
                dropMeshParts(out);
                return;
            }
            // Triangles are used just for colliders that are not on a body; on a body the same
            // mesh becomes a convex hull.
            bool concave = desc.kind == ColliderShape::Kind::triangles && !onBody;
            bool builtConcave = out.tree != nullptr;
            // The costly tree or hull is kept while the mesh, its version and the kind of shape
            // match, so a change of scale alone does not rebuild it.
            bool reuse = out.mesh == desc.mesh && out.meshVersion == desc.meshVersion &&
                         (out.tree || out.hull) && builtConcave == concave;
            if (!reuse) {
                dropMeshParts(out);
                out.mesh = desc.mesh;
                out.meshVersion = desc.meshVersion;
                if (concave) buildTree(out, *desc.mesh);
                // A concave mesh without triangles still has its vertices' hull.
                if (!out.tree) buildHull(out, *desc.mesh);
            }
            out.primitive.reset();
            if (out.tree) {
                out.primitive =
                    std::make_unique<btScaledBvhTriangleMeshShape>(out.tree.get(), toBt(s));
            } else if (out.hull) {
                out.hull->setLocalScaling(toBt(s));
                out.shape = out.hull.get();
            }
            break;
        }
    }
    // A hull has already set `shape` itself and has no primitive, so this leaves it alone.
    if (out.primitive) out.shape = out.primitive.get();
}

}  // namespace bullet

}  // namespace sawline
