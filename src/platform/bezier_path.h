#pragma once
// A cubic Bezier spline through anchors, with control points placed automatically.
//
// Each anchor's two control points lie on a line through it whose direction is the difference
// of the unit directions to the next and previous anchors, at `autoControlLength` times the
// distance to the respective neighbour. A small length (0.01) hugs the straight lines between
// anchors; the default 0.3 gives smooth curves. At the two ends of an open path the outer
// control point sits halfway between the end anchor and its inner neighbour control.
//
// Degenerate anchor lists are valid: none gives an empty path, one anchor a path of length 0 at
// that point, coincident anchors zero-length segments. Non-finite anchors or parameters throw
// std::invalid_argument naming the offending value.

#include <array>
#include <cstddef>
#include <vector>

#include "platform/math.h"

namespace sawline {

// Which coordinates a path keeps: xz flattens anchors to y = 0, xy to z = 0.
enum class PathSpace { xyz, xy, xz };

class BezierPath {
  public:
    static constexpr float kDefaultAutoControlLength = 0.3f;

    // The anchors are copied (and flattened for xy / xz).
    explicit BezierPath(std::vector<Vec3> anchors = {}, bool closed = false,
                        PathSpace space = PathSpace::xyz);

    const std::vector<Vec3>& anchors() const { return anchors_; }
    PathSpace space() const { return space_; }

    bool isClosed() const { return closed_; }
    void setClosed(bool closed);

    float autoControlLength() const { return autoControlLength_; }
    // Throws std::invalid_argument unless `length` is finite and >= 0.
    void setAutoControlLength(float length);

    // Roll of the path's normals about the tangent, in degrees (see VertexPath).
    float globalNormalsAngle() const { return globalNormalsAngle_; }
    // Throws std::invalid_argument unless `degrees` is finite.
    void setGlobalNormalsAngle(float degrees);

    // Open: one fewer than the anchors; closed: one per anchor (0 below two anchors).
    std::size_t numSegments() const { return numSegments_; }

    // Anchor, control, control, anchor of segment `i`; throws std::out_of_range past the end.
    std::array<Vec3, 4> segment(std::size_t i) const;

    // Point on segment `i` at `t`, clamped to [0, 1] (NaN counts as 0); throws like segment().
    Vec3 pointOnSegment(std::size_t i, float t) const;

  private:
    void computeControls();

    std::vector<Vec3> anchors_;
    // Per anchor: the control before it and the control after it.
    std::vector<Vec3> controlsIn_;
    std::vector<Vec3> controlsOut_;
    bool closed_;
    PathSpace space_;
    float autoControlLength_ = kDefaultAutoControlLength;
    float globalNormalsAngle_ = 0.0f;
    std::size_t numSegments_ = 0;
};

}  // namespace sawline
