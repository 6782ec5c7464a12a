#pragma once
// Per-scene physics settings from scene data (the scene's "physics" block, see
// physics_settings_block.h): gravity, the layer collision matrix, when bodies fall asleep, the
// friction and restitution of colliders that set none, and the solver's iterations per step.
//
// Every pair of the 32 layers collides unless listed under "ignore".

#include <array>
#include <cstdint>

#include "platform/math.h"

namespace sawline {

// Bullet caps the friction of a pair here.
inline constexpr float kMaxFriction = 10.0f;

struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
    // A dynamic body slower than these (units and radians per second) for two seconds sleeps.
    float sleepThreshold = 0.3f;
    float sleepAngularThreshold = 0.3f;
    float friction = 0.5f;
    float restitution = 0.0f;
    int solverIterations = 10;
    std::array<std::uint32_t, 32> matrix;

    PhysicsSettings() { matrix.fill(0xFFFFFFFFu); }

    bool collides(int a, int b) const {
        if (a < 0 || a > 31 || b < 0 || b > 31) return false;
        return (matrix[static_cast<std::size_t>(a)] >> b) & 1u;
    }
    void setCollision(int a, int b, bool on) {
        if (a < 0 || a > 31 || b < 0 || b > 31) return;
        auto set = [on](std::uint32_t& row, int bit) {
            if (on) {
                row |= 1u << bit;
            } else {
                row &= ~(1u << bit);
            }
        };
        set(matrix[static_cast<std::size_t>(a)], b);
        set(matrix[static_cast<std::size_t>(b)], a);
    }
};

}  // namespace sawline
