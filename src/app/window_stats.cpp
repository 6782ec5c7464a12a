/*
 * Condenses the recorded frame timings into a JSON summary. summary() leaves out the first frames,
 * gathers each timing into its own list and has spread() reduce every list to mean, median, 95th
 * percentile and maximum. Frame rates are derived from the resulting means.
 */
#include "app/window_stats.h"

#include <algorithm>

namespace sawline {

namespace {

nlohmann::json spread(std::vector<double> values) {
    // An empty list has no last element to index, so it reports zeros.
    if (values.empty()) return {{"mean", 0.0}, {"p50", 0.0}, {"p95", 0.0}, {"max", 0.0}};
    double sum = 0.0;
    for (double v : values)
        sum += v;
    std::sort(values.begin(), values.end());
    auto percentile = [&](std::size_t p) {
        // Picks an existing value without interpolating: of 10 values, p50 is index 5 and p95 is
        // index 9.
        return values[std::min((values.size() * p) / 100, values.size() - 1)];
    };
    auto round3 = [](double v) {
        // Adding 0.5 before truncating rounds non-negative values to three decimals: 1.2346
        // becomes 1235 / 1000 = 1.235.
        return static_cast<double>(static_cast<long long>(v * 1000.0 + 0.5)) / 1000.0;
    };
    return {{"mean", round3(sum / static_cast<double>(values.size()))},
            {"p50", round3(percentile(50))},
            {"p95", round3(percentile(95))},
            {"max", round3(values.back())}};
}

}  // namespace

nlohmann::json FrameStatsLog::summary() const {
    std::vector<double> sim, render, present, frame, work;
    double draws = 0.0;
    double triangles = 0.0;
    // A run too short to spare the whole warm-up loses just its first frame; the next line makes
    // that none when nothing was recorded.
    std::size_t skip = frames_.size() > 2 * kWarmupFrames ? kWarmupFrames : 1;
    skip = std::min(skip, frames_.size());
    std::size_t counted = frames_.size() - skip;
    for (std::size_t i = skip; i < frames_.size(); ++i) {
        const FrameTiming& t = frames_[i];
        sim.push_back(t.simulationMs);
        render.push_back(t.renderMs);
        present.push_back(t.presentMs);
        frame.push_back(t.frameMs);
        // Summed per frame, because percentiles of the parts do not add up to the percentile of
        // the whole.
        work.push_back(t.simulationMs + t.renderMs + t.presentMs);
        draws += t.drawCalls;
        triangles += static_cast<double>(t.triangles);
    }
    // At least 1, so the averages come out as 0 when no frame was measured.
    double n = static_cast<double>(std::max<std::size_t>(counted, 1));
    nlohmann::json workSpread = spread(work);
    double workMean = workSpread["mean"].get<double>();
    nlohmann::json frameSpread = spread(frame);
    double frameMean = frameSpread["mean"].get<double>();
    nlohmann::json out;
    out["frames"] = frames_.size();
    out["measuredFrames"] = counted;
    // Uses the rounded mean: 16.667 ms gives about 59.999, and a zero mean gives 0 instead of a
    // division by zero.
    out["fps"] = frameMean > 0.0 ? 1000.0 / frameMean : 0.0;
    out["workFps"] = workMean > 0.0 ? 1000.0 / workMean : 0.0;
    out["drawCallsPerFrame"] = draws / n;
    out["trianglesPerFrame"] = triangles / n;
    out["simulationMs"] = spread(std::move(sim));
    out["renderMs"] = spread(std::move(render));
    out["presentMs"] = spread(std::move(present));
    out["workMs"] = std::move(workSpread);
    out["frameMs"] = std::move(frameSpread);
    return out;
}

}  // namespace sawline
