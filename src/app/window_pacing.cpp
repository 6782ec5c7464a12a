#include "app/window_pacing.h"

#include <algorithm>

namespace sawline {

double FramePacer::periodOf(int framesPerSecond) {
    return framesPerSecond > 0 ? 1.0 / static_cast<double>(framesPerSecond) : 1.0 / 60.0;
}

void FramePacer::restart(Clock::time_point) {
    started_ = false;
}

double FramePacer::beginFrame(Clock::time_point now, int framesPerSecond) {
    period_ = periodOf(framesPerSecond);
    auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period_));
    if (!started_) {
        started_ = true;
        last_ = now;
        deadline_ = now + period;
        return period_;
    }
    double dt = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    // The limiter keeps a steady beat from the previous deadline; a frame that missed a whole
    // beat starts it again from now.
    deadline_ = now > deadline_ + period ? now + period : deadline_ + period;
    return std::clamp(dt, 0.0, kLongestFrame);
}

FramePacer::Clock::time_point FramePacer::nextFrameAt(Clock::time_point now) const {
    return std::max(deadline_, now);
}

}  // namespace sawline
