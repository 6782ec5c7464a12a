/*
 * Defines the gate kinds with fixed numbers and the table that pairs each number with its text.
 */
#pragma once
// The gate kinds.

#include <cstdint>
#include <span>

#include "platform/codec.h"

namespace sawline {

// The numbers are repeated in the table below, so the two have to change together.
enum class doorTypes : std::int32_t {
    doubleDoor = 0,
    tripleDoor = 1,
    rangeDoorPositive = 2,
    fireRateDoorPositive = 3,
    twistDoor = 4,
    rangeDoorNegative = 5,
    fireRateDoorNegative = 6,
};

// The argument selects the overload by its type and its value is unused. The table is static, so
// the returned span stays valid.
inline std::span<const EnumName> enumNames(doorTypes) {
    static constexpr EnumName names[] = {{"doubleDoor", 0},          {"tripleDoor", 1},
                                         {"rangeDoorPositive", 2},   {"fireRateDoorPositive", 3},
                                         {"twistDoor", 4},           {"rangeDoorNegative", 5},
                                         {"fireRateDoorNegative", 6}};
    return names;
}

}  // namespace sawline
