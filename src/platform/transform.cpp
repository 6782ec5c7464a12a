/*
 * Resolves the world pose of a scene object lazily. Setters store a local value and call
 * changed(), which raises the stamp and flags the subtree; world reads go through refresh(), which
 * brings the parent up to date first and caches the result. World setters convert the request into
 * the parent's frame and then use the local setters.
 */
#include "platform/transform.h"

#include "platform/object.h"

namespace sawline {

namespace {
// A zero scale axis has no inverse; that component becomes 0 instead of infinity or NaN.
Vec3 safeDivide(Vec3 a, Vec3 b) {
    auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}
}  // namespace

Transform* Transform::parent() const {
    Object* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::changed() {
    ++localStamp_;
    markStale();
}

void Transform::markStale() const {
    if (stale_) return;  // its descendants are stale already
    stale_ = true;
    // Watchers hear the step from fresh to stale; further changes before the next world read are
    // silent.
    owner_.notifyWatchers();
    for (const Object* c : owner_.children())
        c->transform().markStale();
}

void Transform::refresh() const {
    if (!stale_) return;
    if (const Transform* p = parent()) {
        // The parent's cached values are read directly below, so they must be fresh before this
        // flag is cleared.
        p->refresh();
        worldScale_ = p->worldScale_ * localScale_;
        worldRotation_ = glm::normalize(p->worldRotation_ * localRotation_);
        worldPosition_ = p->worldPosition_ + p->worldRotation_ * (p->worldScale_ * localPosition_);
    } else {
        worldPosition_ = localPosition_;
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    stale_ = false;
}

void Transform::parentChanged(std::uint64_t stampBefore) {
    std::uint64_t now = worldStamp();
    // Stamp 10 before and 7 under the new parent: 3 is added here, and changed() then makes it 11.
    if (now <= stampBefore) localStamp_ += stampBefore - now;
    changed();
}

std::uint64_t Transform::worldStamp() const {
    std::uint64_t stamp = localStamp_;
    for (const Transform* p = parent(); p; p = p->parent())
        stamp += p->localStamp_;
    return stamp;
}

Vec3 Transform::position() const {
    refresh();
    return worldPosition_;
}

Quat Transform::rotation() const {
    refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    refresh();
    return worldScale_;
}

void Transform::setPosition(Vec3 world) {
    const Transform* p = parent();
    setLocalPosition(p ? p->inverseTransformPoint(world) : world);
}

void Transform::setRotation(Quat world) {
    const Transform* p = parent();
    setLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

void Transform::rotate(Vec3 eulerDegrees, Space space) {
    Quat q = fromEuler(eulerDegrees);
    if (space == Space::self) {
        // Multiplying on the right turns about the object's own axes; the world branch multiplies
        // on the left.
        setLocalRotation(localRotation_ * q);
    } else {
        setRotation(q * rotation());
    }
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::self) {
        setLocalRotation(localRotation_ * angleAxis(degrees, axis));
    } else {
        setRotation(angleAxis(degrees, axis) * rotation());
    }
}

void Transform::translate(Vec3 delta, Space space) {
    if (space == Space::self) {
        setPosition(position() + rotation() * delta);
    } else {
        setPosition(position() + delta);
    }
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * (lossyScale() * local);
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    // Undoes transformPoint() in reverse order: translation, rotation, then scale.
    return safeDivide(glm::inverse(rotation()) * (world - position()), lossyScale());
}

Mat4 Transform::localToWorldMatrix() const {
    // Multiplies full matrices up the chain, so skew from rotated, uneven scales is kept here,
    // unlike in the cached pose.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    const Transform* p = parent();
    return p ? p->localToWorldMatrix() * local : local;
}

}  // namespace sawline
