/*
 * Defines the game states with fixed 32-bit values, plus a name table that must match them entry
 * for entry.
 */
#pragma once

#include <cstdint>
#include <span>

#include "platform/codec.h"

namespace sawline {

enum class GameState : std::int32_t { None = 0, OnStart = 1, OnLose = 2, OnWin = 3 };

inline std::span<const EnumName> enumNames(GameState) {
    static constexpr EnumName names[] = {{"None", 0}, {"OnStart", 1}, {"OnLose", 2}, {"OnWin", 3}};
    return names;
}

}  // namespace sawline
