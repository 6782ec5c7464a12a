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
    std::uint64_t triangles = 0;  // mesh triangles drawn (instances times their mesh's)
};

// The first frames compile the rasteriser's shaders and fill the glyph atlas; they are left out
// of the figures (all but the first when a run is short).
inline constexpr std::size_t kWarmupFrames = 30;

class FrameStatsLog {
  public:
    void add(const FrameTiming& t) { frames_.push_back(t); }
    std::size_t size() const { return frames_.size(); }

    // Over the frames after the warm-up: mean, median, 95th percentile and maximum of each
    // time, frames per second (1000 / mean frameMs) and the rate the work alone would allow
    // (1000 / mean of simulation + render + present).
    nlohmann::json summary() const;

  private:
    std::vector<FrameTiming> frames_;
};

}  // namespace sawline
