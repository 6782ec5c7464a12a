#pragma once
// Road path components: the path of a road object, the follower that rides it, and the base of
// scene tools that rebuild something from a path (the road mesh).

#include <cstdint>
#include <span>
#include <vector>

#include "platform/bezier_path.h"
#include "platform/codec.h"
#include "platform/component.h"
#include "platform/handle.h"
#include "platform/vertex_path.h"

namespace sawline {

inline std::span<const EnumName> enumNames(PathSpace) {
    static constexpr EnumName names[] = {{"xyz", 0}, {"xy", 1}, {"xz", 2}};
    return names;
}

// An editable Bezier path through anchors (in the road object's local frame) and the vertex
// path sampled from it. Queries answer in world space, clamping the distance at both ends.
class RoadPath : public Component {
  public:
    // Scene data: the first path; generators replace it at run time.
    std::vector<Vec3> anchors;
    bool closed = false;
    PathSpace space = PathSpace::xyz;
    float autoControlLength = 0.3f;
    // 90 keeps a level road's normals pointing right, so followers stand upright on it.
    float globalNormalsAngle = 90.0f;
    float maxAngleError = 0.3f;
    float minVertexDistance = 0.0f;

    void onCreate() override { ensureBuilt(); }

    // The Bezier path; any change made through this reference resamples the vertex path at its
    // next use.
    BezierPath& bezierPath();
    const BezierPath& bezierPath() const {
        ensureBuilt();
        return bezier_;
    }
    void setBezierPath(BezierPath path);
    void setMaxAngleError(float degrees);
    // The vertex path in the road object's frame.
    const VertexPath& path() const;
    // Changes every time the vertex path is rebuilt.
    std::uint64_t version() const;

    float length() const { return path().length(); }
    Vec3 pointAtDistance(float distance) const;
    Quat rotationAtDistance(float distance) const;
    Vec3 directionAtDistance(float distance) const;
    float closestDistanceAlongPath(Vec3 worldPoint) const;

  private:
    // The first path comes from the scene fields, built on first use (a component placed on the
    // road may ask before the road's own hooks ran).
    void ensureBuilt() const;
    void markDirty() { dirty_ = true; }
    mutable bool built_ = false;
    mutable BezierPath bezier_;
    mutable VertexPath vertex_{BezierPath()};
    mutable bool dirty_ = true;
    mutable std::uint64_t version_ = 0;
};

// Rides a road: every frame it adds speed x frame time to the travelled distance and places its
// object at the path's point and rotation there.
class RoadFollower : public Component {
  public:
    Ref<RoadPath> path;
    float travelledDistance = 0.0f;  // world units along the path
    float speed = 0.0f;              // world units per second

    void onFrame() override;

    // The path changed under the follower: continue from the point nearest to the object.
    void OnPathChanged();
    void setPath(RoadPath* next) { path = Ref<RoadPath>(next); }
    // Places the object at the current distance without advancing.
    void place();
};

// Places its object on a road when the scene starts: at `distance` along the path, turned with
// the road, moved `offset` in the road's frame (x to the right, y up). Level designers put
// gates, blocks and pick-ups along curved roads with it.
class PathAnchor : public Component {
  public:
    Ref<RoadPath> path;
    float distance = 0.0f;
    Vec3 offset{0.0f};

    void onCreate() override { place(); }
    void place();
};

// Base of scene tools built from a road's path: `TriggerUpdate` runs `PathUpdated`. With
// `autoUpdate` the tool also rebuilds by itself whenever its path changes, the first time when
// the scene starts (nothing built in a level tool is saved in scene data, so a road's mesh is
// built as its level loads).
class PathSceneTool : public Component {
  public:
    Ref<RoadPath> pathCreator;
    bool autoUpdate = true;

    void onFrame() override;

    void TriggerUpdate();

  protected:
    virtual void PathUpdated() = 0;

  private:
    const RoadPath* builtFrom_ = nullptr;
    std::uint64_t builtVersion_ = 0;
};

}  // namespace sawline
