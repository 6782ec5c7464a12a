/*
 * Keeps a road's curve in two stages, a Bezier path and the vertex path sampled from it, and
 * places objects along the result. Edits only set dirty_; the next path() call resamples and
 * raises version_, which PathSceneTool compares with the version it last built from. The samples
 * stay in the road's own frame and the world queries go through its transform at each call, so
 * moving the road needs no resampling and leaves the version as it was.
 */
#include "platform/path.h"

#include <cmath>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/register_platform.h"
#include "platform/registry.h"

namespace sawline {

void RoadPath::ensureBuilt() const {
    if (built_) return;
    // Set before the attempt, so a failed build is not retried. Later edits to the scene fields
    // that feed the Bezier path have no effect either.
    built_ = true;
    dirty_ = true;
    try {
        bezier_ = BezierPath(anchors, closed, space);
        bezier_.setAutoControlLength(autoControlLength);
        bezier_.setGlobalNormalsAngle(globalNormalsAngle);
    } catch (const std::exception& e) {
        // Checked at load; only reachable for a path built in code from bad anchors.
        bezier_ = BezierPath();
    }
}

BezierPath& RoadPath::bezierPath() {
    ensureBuilt();
    // Marked when the reference is handed out, not when it is used: fetch it again for edits made
    // after a path() call.
    markDirty();
    return bezier_;
}

void RoadPath::setBezierPath(BezierPath path) {
    // Without this, the next ensureBuilt() would replace the given path with one made from the
    // anchors.
    built_ = true;
    bezier_ = std::move(path);
    markDirty();
}

void RoadPath::setMaxAngleError(float degrees) {
    maxAngleError = degrees;
    markDirty();
}

const VertexPath& RoadPath::path() const {
    ensureBuilt();
    if (dirty_) {
        dirty_ = false;
        // Several edits between two calls cost one rebuild and raise the version by one.
        ++version_;
        try {
            vertex_ = VertexPath(bezier_, maxAngleError, minVertexDistance);
        } catch (const std::exception& e) {
            // Only reachable through bad sampling settings; fall back to the defaults.
            vertex_ = VertexPath(bezier_);
        }
    }
    return vertex_;
}

std::uint64_t RoadPath::version() const {
    // Resamples first, so that an edit still pending shows up in the number returned.
    path();
    return version_;
}

Vec3 RoadPath::pointAtDistance(float distance) const {
    return transform().transformPoint(path().pointAtDistance(distance));
}

Quat RoadPath::rotationAtDistance(float distance) const {
    return glm::normalize(transform().rotation() * path().rotationAtDistance(distance));
}

Vec3 RoadPath::directionAtDistance(float distance) const {
    return transform().transformDirection(path().directionAtDistance(distance));
}

float RoadPath::closestDistanceAlongPath(Vec3 worldPoint) const {
    return path().closestDistanceAlongPath(transform().inverseTransformPoint(worldPoint));
}

void RoadFollower::onFrame() {
    // Checked before the distance is advanced, so a follower without a path does not build up
    // travel.
    if (!path) return;
    travelledDistance += speed * clock().deltaTime();
    place();
}

void RoadFollower::place() {
    RoadPath* p = path.get();
    if (!p) return;
    transform().setPositionAndRotation(p->pointAtDistance(travelledDistance),
                                       p->rotationAtDistance(travelledDistance));
}

// Only the distance changes here; the object moves at the next place(). It must still stand where
// it should continue from.
void RoadFollower::OnPathChanged() {
    if (RoadPath* p = path.get())
        travelledDistance = p->closestDistanceAlongPath(transform().position());
}

void PathAnchor::place() {
    RoadPath* p = path.get();
    if (!p) return;
    Quat r = p->rotationAtDistance(distance);
    transform().setPositionAndRotation(p->pointAtDistance(distance) + r * offset, r);
}

void PathSceneTool::TriggerUpdate() {
    // The version is read after PathUpdated(), so changes that PathUpdated() itself makes to the
    // path do not cause another rebuild in the next frame.
    PathUpdated();
    builtFrom_ = pathCreator.get();
    builtVersion_ = builtFrom_ ? builtFrom_->version() : 0;
}

void PathSceneTool::onFrame() {
    if (!autoUpdate) return;
    const RoadPath* path = pathCreator.get();
    // The pointer is compared too, since two roads can have the same version number. builtFrom_
    // starts null, so the first frame with a path builds.
    if (path && (path != builtFrom_ || path->version() != builtVersion_)) TriggerUpdate();
}

namespace {
void checkRoadPath(const RoadPath& p, const SceneCheck& ctx) {
    for (const Vec3& a : p.anchors) {
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z))
            ctx.fail("anchors", "anchors must be finite numbers");
    }
}
}  // namespace

void registerPathComponents(Registry& r) {
    r.add<RoadPath>("RoadPath")
        .field("anchors", &RoadPath::anchors)
        .field("closed", &RoadPath::closed)
        .field("space", &RoadPath::space)
        .field("autoControlLength", &RoadPath::autoControlLength, {.min = 0})
        .field("globalNormalsAngle", &RoadPath::globalNormalsAngle)
        .field("maxAngleError", &RoadPath::maxAngleError, {.above = 0})
        .field("minVertexDistance", &RoadPath::minVertexDistance, {.min = 0})
        .check(&checkRoadPath);
    r.add<RoadFollower>("RoadFollower")
        .field("path", &RoadFollower::path)
        .field("travelledDistance", &RoadFollower::travelledDistance)
        .field("speed", &RoadFollower::speed)
        .op("OnPathChanged", &RoadFollower::OnPathChanged);
    r.add<PathAnchor>("PathAnchor")
        .field("path", &PathAnchor::path)
        .field("distance", &PathAnchor::distance)
        .field("offset", &PathAnchor::offset)
        .op("place", &PathAnchor::place);
    // PathUpdated() is pure virtual, so a tool in a scene is of a derived type.
    r.add<PathSceneTool>("PathSceneTool")
        .field("pathCreator", &PathSceneTool::pathCreator)
        .field("autoUpdate", &PathSceneTool::autoUpdate)
        .op("TriggerUpdate", &PathSceneTool::TriggerUpdate);
}

}  // namespace sawline
