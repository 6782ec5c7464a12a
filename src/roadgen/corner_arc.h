#pragma once
// The rounded corner of an axis-aligned road: a circular arc between the stretch into a corner
// and the stretch out of it.

#include <vector>

#include "platform/math.h"

namespace sawline {

struct CornerArcShape {
    float radius = 5.0f;  // arc radius
    int resolution = 10;  // the arc has resolution + 1 points
    float angle = 90.0f;  // degrees swept from the first point to the last
};

// resolution + 1 points (none when the resolution is negative) of the arc at corner `c`
// between the stretches from `prev` and to `next`, all at c's height. The stretches are
// compared in x and z only and must be axis-aligned; the first matching case decides, and a
// corner that matches none gives points at the origin. With the default 90 degrees the arc
// runs from `radius` before the corner on the incoming stretch to `radius` after it on the
// outgoing one, tangent to both, around a centre on the inside of the turn.
std::vector<Vec3> cornerArc(Vec3 prev, Vec3 c, Vec3 next, const CornerArcShape& shape);

}  // namespace sawline
