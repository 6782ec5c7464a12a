/*
 * Moves the frame count and both time totals forward, treating a negative delta as zero so neither
 * total runs backwards.
 */
#include "platform/clock.h"

namespace sawline {

void Clock::beginFrame(float unscaledDelta) {
    if (unscaledDelta < 0.0f) unscaledDelta = 0.0f;
    ++frame_;
    unscaledDeltaTime_ = unscaledDelta;
    deltaTime_ = unscaledDelta * timeScale_;
    time_ += static_cast<double>(deltaTime_);
    unscaledTime_ += static_cast<double>(unscaledDelta);
}

}  // namespace sawline
