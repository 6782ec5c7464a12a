#pragma once
// Scene-data names of the tween eases, so that an ease can be a component field.

#include <span>

#include "platform/codec.h"
#include "platform/ease.h"

namespace sawline {

static_assert(static_cast<int>(Ease::OutElastic) == 14, "keep the names in step with Ease");

inline std::span<const EnumName> enumNames(Ease) {
    static constexpr EnumName names[] = {
        {"Linear", 0},  {"InSine", 1},    {"OutSine", 2},    {"InOutSine", 3},  {"InQuad", 4},
        {"OutQuad", 5}, {"InOutQuad", 6}, {"InCubic", 7},    {"OutCubic", 8},   {"InOutCubic", 9},
        {"InBack", 10}, {"OutBack", 11},  {"InOutBack", 12}, {"OutBounce", 13}, {"OutElastic", 14}};
    return names;
}

}  // namespace sawline
