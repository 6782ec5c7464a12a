#pragma once
// `sawline report`: the level designer's view of the levels, played headless by the autoplay
// player.
//
// - Level runs: every level of the scene (or a range) from a fresh store with that level
//   selected, once per seed and skill; each run ends at the win or loss, or counts as lost when
//   it has not ended within the time limit. Runs are independent and play in parallel worker
//   processes (the game keeps some state in static fields, so one process plays one run).
// - A campaign: N levels in a row from a fresh store, as a player goes through them (the win
//   panel's Next, the shop between levels), with the economy, the upgrades, the memory in use
//   and the frame time at every step.

#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/autoplay.h"

namespace sawline {

enum class ReportFormat { table, json, csv };

struct ReportOptions {
    std::filesystem::path contentRoot;
    std::string scene = "main";
    int firstLevel = 1;  // displayed level numbers, 1-based
    int lastLevel = 0;   // 0: the scene's last level
    std::vector<std::uint64_t> seeds{1, 2, 3};
    std::vector<float> skills{1.0f, 0.5f};
    ShopStrategy strategy = ShopStrategy::balanced;
    double maxSeconds = 240.0;  // game seconds a level may take before it counts as lost
    int campaign = 0;           // > 0: play that many levels in a row instead
    int jobs = 1;               // worker processes for level runs
    ReportFormat format = ReportFormat::table;
    std::filesystem::path plot;  // PNG of money and time against the level
    std::filesystem::path font;  // for the plot's labels; empty: no labels
    bool progress = false;       // a progress bar on stderr
};

// One level played: the row of the table.
struct LevelRun {
    int level = 0;       // displayed number ("LEVELTEXT")
    int levelIndex = 0;  // the level object played ("LEVEL")
    std::uint64_t seed = 0;
    float skill = 1.0f;
    bool won = false;
    std::string end;  // "win", "loss" or "timeout"
    std::uint64_t frames = 0;
    double seconds = 0.0;
    float money = 0.0f;                                      // at the end
    float earned = 0.0f;                                     // from the start tap to the end
    nlohmann::json gates = nlohmann::json::object();         // passed, by kind
    int cubes = 0;                                           // most stored cubes at one time
    std::string station;                                     // "success", "failure" or "skipped"
    int score = -1;                                          // finish points passed
    int shots = 0;                                           // saws fired
    nlohmann::json storeChanges = nlohmann::json::object();  // key: value at the end
    // Campaign steps only.
    nlohmann::json upgrades = nlohmann::json::object();
    double memoryMb = 0.0;  // resident memory after the level
    double frameMs = 0.0;   // mean wall time of a frame in the level
};

nlohmann::json toJson(const LevelRun& run);
LevelRun levelRunFromJson(const nlohmann::json& j);

struct ReportResult {
    int exitCode = 0;  // 0 done, 1 bad input
    std::string error;
    std::vector<LevelRun> runs;  // level runs, or the campaign's steps in order
    double wallSeconds = 0.0;
};

// The number of level objects of a scene's LevelManager; -1 with `error` on bad input.
int levelCount(const std::filesystem::path& contentRoot, const std::string& scene,
               std::string& error);

ReportResult runReport(const ReportOptions& options);

// Plays one level from a fresh store (the worker of runReport).
LevelRun playLevel(const ReportOptions& options, int levelIndex, std::uint64_t seed, float skill,
                   std::string& error);

// Runs `sawline report` and prints it in the chosen format; returns the exit code.
int runReportTool(const ReportOptions& options);

}  // namespace sawline
