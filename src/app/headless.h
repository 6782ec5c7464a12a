#pragma once
// The headless runner: loads a scene, feeds an input script frame by frame at a fixed frame
// time, and reports a JSON summary. Tests, level tools and benchmarks are built on it.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace sawline {

struct HeadlessOptions {
    std::filesystem::path contentRoot;
    std::string scene = "main";       // a scene name under contentRoot/scenes, or a .json path
    std::filesystem::path store;      // empty: in-memory store
    std::filesystem::path analytics;  // empty: beside the store file, or memory only
    std::filesystem::path input;      // empty: no input
    std::uint64_t frames = 600;
    float frameTime = 1.0f / 60.0f;
    std::uint64_t seed = 1;
    std::vector<std::string> dump;  // object paths whose components to report
    bool logToStderr = false;
    std::filesystem::path logFile;
};

struct HeadlessResult {
    int exitCode = 0;        // 0 ran, 1 bad input (scene, script, flags), 2 failed while running
    std::string error;       // one line when exitCode != 0
    nlohmann::json summary;  // present when the run started
    double seconds = 0.0;    // wall-clock time of the frames alone
};

HeadlessResult runHeadless(const HeadlessOptions& options);

}  // namespace sawline
