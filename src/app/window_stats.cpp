#include "app/window_stats.h"

#include <algorithm>

namespace sawline {

namespace {

nlohmann::json spread(std::vector<double> values) {
    if (values.empty()) return {{"mean", 0.0}, {"p95", 0.0}, {"max", 0.0}};
    double sum = 0.0;
    for (double v : values)
        sum += v;
    std::sort(values.begin(), values.end());
    std::size_t at = (values.size() * 95) / 100;
    at = std::min(at, values.size() - 1);
    auto round3 = [](double v) {
        return static_cast<double>(static_cast<long long>(v * 1000.0 + 0.5)) / 1000.0;
    };
    return {{"mean", round3(sum / static_cast<double>(values.size()))},
            {"p95", round3(values[at])},
            {"max", round3(values.back())}};
}

}  // namespace

nlohmann::json FrameStatsLog::summary(double seconds) const {
    std::vector<double> sim, render, present, frame, work;
    double draws = 0.0;
    for (const FrameTiming& t : frames_) {
        sim.push_back(t.simulationMs);
        render.push_back(t.renderMs);
        present.push_back(t.presentMs);
        frame.push_back(t.frameMs);
        work.push_back(t.simulationMs + t.renderMs + t.presentMs);
        draws += t.drawCalls;
    }
    double n = static_cast<double>(std::max<std::size_t>(frames_.size(), 1));
    nlohmann::json workSpread = spread(work);
    double workMean = workSpread["mean"].get<double>();
    nlohmann::json out;
    out["frames"] = frames_.size();
    out["seconds"] = seconds;
    out["fps"] = seconds > 0.0 ? static_cast<double>(frames_.size()) / seconds : 0.0;
    out["workFps"] = workMean > 0.0 ? 1000.0 / workMean : 0.0;
    out["drawCallsPerFrame"] = draws / n;
    out["simulationMs"] = spread(std::move(sim));
    out["renderMs"] = spread(std::move(render));
    out["presentMs"] = spread(std::move(present));
    out["workMs"] = std::move(workSpread);
    out["frameMs"] = spread(std::move(frame));
    return out;
}

}  // namespace sawline
