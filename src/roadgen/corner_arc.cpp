#include "roadgen/corner_arc.h"

#include <cmath>
#include <numbers>

namespace sawline {

namespace {

struct Turn {
    float cx, cz;  // offset of the centre from the corner, in radii
    float start;   // degrees
    float sign;    // direction of sweep
};

// The turn for the travel into and out of the corner, in the order the cases are tried.
bool findTurn(Vec3 p, Vec3 c, Vec3 n, Turn& out) {
    if (p.z > c.z && n.x > c.x)
        out = {1, 1, 180, 1};  // -z then +x
    else if (p.x > c.x && n.z > c.z)
        out = {1, 1, 270, -1};  // -x then +z
    else if (p.x > c.x && n.z < c.z)
        out = {1, -1, 90, 1};  // -x then -z
    else if (p.z < c.z && n.x > c.x)
        out = {1, -1, 180, -1};  // +z then +x
    else if (p.x < c.x && n.z < c.z)
        out = {-1, -1, 90, -1};  // +x then -z
    else if (p.z < c.z && n.x < c.x)
        out = {-1, -1, 0, 1};  // +z then -x
    else if (p.z > c.z && n.x < c.x)
        out = {-1, 1, 0, -1};  // -z then -x
    else if (p.x < c.x && n.z > c.z)
        out = {-1, 1, 270, 1};  // +x then +z
    else
        return false;
    return true;
}

}  // namespace

std::vector<Vec3> cornerArc(Vec3 prev, Vec3 c, Vec3 next, const CornerArcShape& shape) {
    const int m = shape.resolution;
    if (m < 0) return {};
    std::vector<Vec3> points(static_cast<std::size_t>(m) + 1, Vec3(0.0f));
    Turn turn;
    if (!findTurn(prev, c, next, turn)) return points;
    const float r = shape.radius;
    const float cx = c.x + turn.cx * r;
    const float cz = c.z + turn.cz * r;
    // With no resolution there is only the first point; no angle step is needed.
    const float delta = m > 0 ? shape.angle / static_cast<float>(m) : 0.0f;
    constexpr float kPi = std::numbers::pi_v<float>;
    for (int k = 0; k <= m; ++k) {
        float theta = turn.start + turn.sign * delta * static_cast<float>(k);
        float rad = theta * kPi / 180.0f;
        points[static_cast<std::size_t>(k)] = {cx + r * std::cos(rad), c.y, cz + r * std::sin(rad)};
    }
    return points;
}

}  // namespace sawline
