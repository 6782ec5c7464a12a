#pragma once
// The headless runner: loads a scene, feeds an input script (or the autoplay player) frame by
// frame at a fixed frame time, and reports a JSON summary. Tests, level tools and benchmarks are
// built on it.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/inspect.h"

namespace sawline {

class Registry;
class Runtime;
class KeyValueStore;
class InputScript;
class WindowInput;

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
    bool logFrames = false;                   // mirrored log lines carry their frame number
    std::optional<AutoplayOptions> autoplay;  // the autoplay player drives the pointer
    std::filesystem::path trace;              // JSON Lines, one line per frame
    std::vector<std::string> traceFields;     // PATH#Component.field
    // Runs on the fresh store before the scene loads (the report picks a level with it).
    std::function<void(KeyValueStore&)> prepareStore;
};

struct HeadlessResult {
    int exitCode = 0;        // 0 ran, 1 bad input (scene, script, flags), 2 failed while running
    std::string error;       // one line when exitCode != 0
    nlohmann::json summary;  // present when the run started
    double seconds = 0.0;    // wall-clock time of the frames alone
};

// One headless run, frame by frame, for tools that watch it as it goes.
class HeadlessSession {
  public:
    // Checks the options, builds the runtime and loads the scene; null with `error` set to one
    // line on bad input.
    static std::unique_ptr<HeadlessSession> open(const HeadlessOptions& options,
                                                 std::string& error);
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    Runtime& runtime() { return *runtime_; }
    // One frame at the fixed frame time, then its trace line. False when the input script
    // failed in it (error() says why).
    bool frame();
    std::uint64_t frames() const { return frames_; }
    const std::string& error() const { return error_; }
    // The run's summary as it stands.
    nlohmann::json summary() const;

  private:
    explicit HeadlessSession(const HeadlessOptions& options);
    void writeTrace();

    HeadlessOptions options_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<InputScript> script_;
    std::unique_ptr<AutoplayDriver> autoplay_;
    std::unique_ptr<WindowInput> pointer_;  // the window's input path, for the autoplay player
    std::vector<TraceField> traceFields_;
    std::ofstream trace_;
    std::string traceLine_;
    std::uint64_t frames_ = 0;
    std::string error_;
};

HeadlessResult runHeadless(const HeadlessOptions& options);

// Every key of the store and its value (floats print with a decimal point).
nlohmann::json storeSummary(const KeyValueStore& store);

// Stores level `index` (0-based) as the one to play, and its displayed number, in a fresh store
// (a HeadlessOptions::prepareStore for playing one level).
void selectLevel(KeyValueStore& store, int index);

}  // namespace sawline
