#pragma once
// Vector and rotation maths on GLM, with the game's conventions:
// y is up, z is forward, x is right; angles are degrees; Euler angles are
// applied about z, then x, then y.

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace sawline {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr Vec3 kForward{0.0f, 0.0f, 1.0f};
inline constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
inline constexpr Vec3 kRight{1.0f, 0.0f, 0.0f};

inline Quat identityQuat() {
    return Quat{1.0f, 0.0f, 0.0f, 0.0f};
}

// Rotation of `degrees` about `axis` (need not be normalised; a zero axis gives identity).
Quat angleAxis(float degrees, Vec3 axis);

// Rotation from Euler angles in degrees: z first, then x, then y.
Quat fromEuler(Vec3 degrees);

// Euler angles in degrees (each in [0, 360)) that `fromEuler` maps back to `q`.
Vec3 toEuler(Quat q);

// Rotation whose forward is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);

// Normalised linear interpolation of rotations, taking the shorter way.
Quat nlerp(Quat a, Quat b, float t);

// Spherical interpolation, taking the shorter way.
Quat slerp(Quat a, Quat b, float t);

// Unsigned angle in degrees between two directions (0 when either is near zero).
float angleBetween(Vec3 a, Vec3 b);

// Angle in degrees between two rotations.
float angleBetween(Quat a, Quat b);

// Critically damped smoothing of `current` toward `target`. `velocity` is the caller's state.
// A smoothing time below 0.0001 s is treated as 0.0001 s; maxSpeed < 0 means unlimited.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

inline float degToRad(float d) {
    return d * 0.017453292f;
}
inline float radToDeg(float r) {
    return r * 57.29578f;
}

// Unity-style "approximately equal" for tests and guards.
inline bool nearlyEqual(float a, float b, float eps = 1e-5f) {
    return glm::abs(a - b) <= eps;
}

}  // namespace sawline
