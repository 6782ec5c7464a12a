#pragma once
// Frame timings of a window run, for --stats: where each frame's time went (simulation, drawing
// including the software rasteriser's work, presenting) and the draw calls it took.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <vector>

namespace sawline {

struct FrameTiming {
    double simulationMs = 0.0;  // Runtime::frame: input, physics, game code, tweens, cameras
    double renderMs = 0.0;      // building and submitting the draws, until the GPU finished
    double presentMs = 0.0;     // the buffer swap
    double frameMs = 0.0;       // start to start, pacing included
    int drawCalls = 0;
};

class FrameStatsLog {
  public:
    void add(const FrameTiming& t) { frames_.push_back(t); }
    std::size_t size() const { return frames_.size(); }

    // Means and 95th percentiles, frames per second over `seconds` of wall-clock time, and the
    // rate the work alone would allow (1000 / (simulation + render + present)).
    nlohmann::json summary(double seconds) const;

  private:
    std::vector<FrameTiming> frames_;
};

}  // namespace sawline
