/*
 * Rotation, angle and smoothing helpers on top of glm, taking and returning degrees while working
 * in radians. fromEuler and toEuler share one rotation order, so a change to either must be made
 * in both. Inputs without a direction get a fixed answer, identity or zero, instead of a division
 * by zero. smoothDamp keeps no state: the caller holds the velocity and passes it back on each
 * call.
 */
#include "platform/math.h"

#include <algorithm>
#include <cmath>

namespace sawline {

Quat angleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-8f) return identityQuat();
    return glm::angleAxis(degToRad(degrees), axis / len);
}

Quat fromEuler(Vec3 d) {
    // Applied z, then x, then y: q = qy * qx * qz.
    Quat qz = glm::angleAxis(degToRad(d.z), kForward);
    Quat qx = glm::angleAxis(degToRad(d.x), kRight);
    Quat qy = glm::angleAxis(degToRad(d.y), kUp);
    return qy * qx * qz;
}

namespace {
// fmod keeps the sign, so -90 becomes 270. A tiny negative such as -0.000001 rounds to exactly 360
// when 360 is added, and the last test brings it to 0.
float wrap360(float a) {
    a = std::fmod(a, 360.0f);
    if (a < 0.0f) a += 360.0f;
    if (a >= 360.0f) a -= 360.0f;
    return a;
}
}  // namespace

Vec3 toEuler(Quat q) {
    // For R = Ry * Rx * Rz the matrix entries give: m[2][1] (row 1, col 2) = -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm is column-major: m[col][row].
    float sx = -m[2][1];
    // Rounding can push the sine slightly past 1, where asin gives NaN.
    sx = std::clamp(sx, -1.0f, 1.0f);
    float x = std::asin(sx);
    float y = 0.0f;
    float z = 0.0f;
    // The limit is a pitch of about 89.2 degrees. Beyond it the matrix entries used here shrink
    // towards zero and no longer give a reliable angle.
    if (std::abs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold the whole yaw into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {wrap360(radToDeg(x)), wrap360(radToDeg(y)), wrap360(radToDeg(z))};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    float fl = glm::length(forward);
    if (fl < 1e-8f) return identityQuat();
    Vec3 f = forward / fl;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Up parallel to forward: pick any perpendicular right.
        r = glm::cross(std::abs(f.y) < 0.99f ? kUp : kForward, f);
    }
    r = glm::normalize(r);
    // Up is rebuilt from the other two axes, because the given one may be tilted and quat_cast
    // needs perpendicular columns.
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

Quat nlerp(Quat a, Quat b, float t) {
    // q and -q are the same rotation; flipping one makes the blend take the shorter way.
    if (glm::dot(a, b) < 0.0f) b = -b;
    Quat r{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
           a.z + (b.z - a.z) * t};
    return glm::normalize(r);
}

Quat slerp(Quat a, Quat b, float t) {
    if (glm::dot(a, b) < 0.0f) b = -b;
    return glm::normalize(glm::slerp(a, b, t));
}

float angleBetween(Vec3 a, Vec3 b) {
    float la = glm::length(a);
    float lb = glm::length(b);
    if (la < 1e-15f || lb < 1e-15f) return 0.0f;
    float c = std::clamp(glm::dot(a / la, b / lb), -1.0f, 1.0f);
    return radToDeg(std::acos(c));
}

float angleBetween(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, so the result lies between 0 and 180. A dot of
    // 0.7071 gives 2 * 45 = 90 degrees.
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return radToDeg(2.0f * std::acos(d));
}

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Approximates e^-x without calling exp: for x = 1 it gives 0.3683 against 0.3679.
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float originalTo = target;
    // A negative maxSpeed turns the limit off. With maxSpeed 10 and smoothTime 0.3 the distance is
    // capped at 3.
    if (maxSpeed >= 0.0f) {
        float maxChange = maxSpeed * smoothTime;
        change = std::clamp(change, -maxChange, maxChange);
    }
    // Moves the working target to match the capped distance, which is why the overshoot test needs
    // originalTo.
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * exp;
    float output = target + (change + temp) * exp;
    // Never overshoot the target.
    if ((originalTo - current > 0.0f) == (output > originalTo)) {
        output = originalTo;
        velocity = deltaTime > 0.0f ? (output - originalTo) / deltaTime : 0.0f;
    }
    return output;
}

}  // namespace sawline
