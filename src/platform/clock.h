#pragma once
// Frame time, game time, unscaled real time, the global time scale and the requested frame
// rate. Game time advances by the scaled frame time; real time ignores the scale.

#include <cstdint>

namespace sawline {

class Clock {
  public:
    // Starts a frame that lasts `unscaledDelta` seconds of real time.
    void beginFrame(float unscaledDelta);

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Game time in seconds (scaled), as float and at full precision.
    float time() const { return static_cast<float>(time_); }
    double timePrecise() const { return time_; }
    // Real time since start, ignoring the time scale.
    float unscaledTime() const { return static_cast<float>(unscaledTime_); }
    double unscaledTimePrecise() const { return unscaledTime_; }
    std::uint64_t frameCount() const { return frame_; }

    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    std::uint64_t frame_ = 0;
    float timeScale_ = 1.0f;
    int targetFrameRate_ = -1;  // -1: no request
};

}  // namespace sawline
