#pragma once
// Easing curves: map the linear progress of a tween, 0..1, to the eased progress.
//
// The curves are Robert Penner's. Back eases overshoot by the usual 1.70158; OutBack rises
// above 1 before settling, OutElastic rings around 1, OutBounce bounces up to 1. Every curve is
// exactly 0 at 0 and exactly 1 at 1, so a tween lands on its end value without rounding.

#include <cstdint>

namespace sawline {

enum class Ease : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

// Eased progress at linear progress `t`; `t` is clamped to [0, 1] (NaN reads as 0).
float evaluate(Ease ease, float t);

}  // namespace sawline
