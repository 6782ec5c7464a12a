#pragma once
// Frame pacing of the window game: real frame times, clamped so that a stall (a debugger, a
// dragged window) does not throw the game a huge step, and a frame limiter at the frame rate
// the game asks for, on top of the display's vsync.

#include <chrono>

namespace sawline {

inline constexpr double kLongestFrame = 0.1;  // seconds a frame may report at most

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    // Starts (or restarts after a pause): the next frame reports one period, not the time
    // that went by meanwhile.
    void restart(Clock::time_point now);
    // The frame time to step with, for a frame starting `now`.
    double beginFrame(Clock::time_point now, int framesPerSecond);
    // When the next frame should start; `now` when it is already late (a frame that ran long
    // does not make the next ones hurry).
    Clock::time_point nextFrameAt(Clock::time_point now) const;

  private:
    static double periodOf(int framesPerSecond);

    Clock::time_point last_{};
    Clock::time_point deadline_{};
    double period_ = 1.0 / 60.0;
    bool started_ = false;
};

}  // namespace sawline
