#pragma once
// Per-scene physics settings from scene data: gravity and the layer collision matrix.
//
//   "physics": {"gravity": [0, -9.81, 0], "ignore": [[6, 8], [8, 10]]}
//
// Every pair of the 32 layers collides unless listed under "ignore".

#include <array>
#include <cstdint>

#include "platform/math.h"

namespace sawline {

struct PhysicsSettings {
    Vec3 gravity{0.0f, -9.81f, 0.0f};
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
