#pragma once
// A polyline sampled from a BezierPath, with a tangent and a normal at every vertex, and
// queries by distance along it or by time (distance / length).
//
// Sampling walks each segment in steps of about a centimetre (at most 100,000 per segment). The
// first point, every anchor and the last point are always vertices. Between them a vertex is added
// before the chord from the previous vertex turns more than `maxAngleError` degrees from the
// previous edge, or more than half of that from the curve's tangent at either end of the chord
// (which keeps every pair of consecutive edges within the error and spreads vertices evenly along a
// bend), or, when `minVertexDst` > 0, once the chord reaches that length. A straight path keeps
// only its anchors. Where the curve turns by more than the error within one step (sharp corners at
// tiny control lengths) the vertices are a step apart. Coincident samples collapse into one vertex,
// so no edge has zero length.
//
// A closed path's vertex list ends with a copy of its first vertex: the last edge closes the
// loop, length() includes it, and the distance length() maps to the start point.
//
// Normals: u is the up frame (for xyz a rotation-minimising frame carried along the path,
// starting from world up made perpendicular to the first tangent, or from forward if that
// tangent is vertical; a closed loop spreads the frame's twist mismatch evenly along its
// length; for xz world up; for xy (0, 0, -1)). The normal is u rolled about the tangent by
// -globalNormalsAngle: with 90 on a level path along +z the normal is +x (right) and
// cross(tangent, normal) is +y (up).
//
// Queries clamp the distance to [0, length()] and the time to [0, 1]; NaN counts as 0. An empty
// path answers the origin, a direction of +z (+y for xy) and the normal that direction would
// have. Everything is in the path's local coordinates.

#include <cstddef>
#include <vector>

#include "platform/bezier_path.h"
#include "platform/math.h"

namespace sawline {

class VertexPath {
  public:
    static constexpr float kDefaultMaxAngleError = 0.3f;

    // Throws std::invalid_argument unless maxAngleError is finite and > 0 and minVertexDst is
    // finite and >= 0.
    explicit VertexPath(const BezierPath& path, float maxAngleError = kDefaultMaxAngleError,
                        float minVertexDst = 0.0f);

    const std::vector<Vec3>& points() const { return points_; }
    const std::vector<Vec3>& tangents() const { return tangents_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    // Cumulative length / total length per vertex; all 0 for a zero-length path.
    const std::vector<float>& times() const { return times_; }
    const std::vector<float>& cumulativeLengths() const { return cumulativeLengths_; }

    float length() const { return length_; }
    std::size_t numPoints() const { return points_.size(); }
    bool isClosed() const { return closed_; }
    PathSpace space() const { return space_; }
    // (0, 1, 0) for xyz and xz, (0, 0, -1) for xy.
    Vec3 up() const { return up_; }

    Vec3 pointAtDistance(float distance) const;
    Vec3 directionAtDistance(float distance) const;
    Vec3 normalAtDistance(float distance) const;
    // lookRotation(tangent, cross(tangent, normal)) of the vertices either side, blended.
    Quat rotationAtDistance(float distance) const;

    Vec3 pointAtTime(float t) const { return pointAtDistance(timeToDistance(t)); }
    Vec3 directionAtTime(float t) const { return directionAtDistance(timeToDistance(t)); }
    Vec3 normalAtTime(float t) const { return normalAtDistance(timeToDistance(t)); }
    Quat rotationAtTime(float t) const { return rotationAtDistance(timeToDistance(t)); }

    // Distance along the path of its point nearest to `p` (the first edge wins ties);
    // 0 for an empty path or a non-finite `p`.
    float closestDistanceAlongPath(Vec3 p) const;
    float closestTimeOnPath(Vec3 p) const;

  private:
    struct Location {
        std::size_t index;  // start vertex of the edge
        float fraction;     // 0 at that vertex, 1 at the next
    };
    struct Frame {
        Vec3 direction;
        Vec3 normal;
    };

    float timeToDistance(float t) const;
    Location locate(float distance) const;
    Frame frameAt(Location at) const;

    void sample(const BezierPath& path, float maxAngleError, float minVertexDst);
    void fillMissingTangents();
    void measure();
    void computeNormals(float globalNormalsAngle);

    std::vector<Vec3> points_;
    std::vector<Vec3> tangents_;
    std::vector<Vec3> normals_;
    std::vector<float> times_;
    std::vector<float> cumulativeLengths_;
    std::vector<Quat> rotations_;  // per vertex, from its tangent and normal
    float length_ = 0.0f;
    bool closed_;
    PathSpace space_;
    Vec3 up_;
    Vec3 restDirection_;  // answers for an empty path
    Vec3 restNormal_;
    Quat restRotation_;
};

}  // namespace sawline
