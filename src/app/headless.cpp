#include "app/headless.h"

#include <chrono>
#include <optional>

#include "app/input_script.h"
#include "app/run_summary.h"
#include "game/register_game.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scenedata.h"

namespace sawline {

using nlohmann::json;
namespace fs = std::filesystem;

HeadlessResult runHeadless(const HeadlessOptions& options) {
    HeadlessResult result;
    auto fail = [&](int code, std::string msg) {
        result.exitCode = code;
        result.error = std::move(msg);
        return result;
    };
    if (!(options.frameTime > 0.0f) || options.frameTime > 1.0f)
        return fail(1, "--dt must be a frame time in seconds, above 0 and at most 1");

    std::optional<InputScript> script;
    if (!options.input.empty()) {
        try {
            script = InputScript::fromFile(options.input);
        } catch (const ScriptError& e) {
            return fail(1, e.what());
        }
    }

    Registry registry;
    registerAllComponents(registry);
    RuntimeConfig config;
    config.contentRoot = options.contentRoot;
    config.storeFile = options.store;
    config.analyticsFile = options.analytics;
    if (config.analyticsFile.empty() && !options.store.empty())
        config.analyticsFile = options.store.parent_path() / "analytics.jsonl";
    config.seed = options.seed;
    Runtime runtime(registry, config);
    if (options.logToStderr) runtime.log().setEcho(true);
    if (!options.logFile.empty() && !runtime.log().attachFile(options.logFile))
        return fail(1, "cannot write the log file " + options.logFile.string());

    try {
        fs::path scenePath(options.scene);
        if (scenePath.extension() == ".json") {
            runtime.loadSceneFile(scenePath);
        } else {
            runtime.loadScene(options.scene);
        }
    } catch (const LoadError& e) {
        return fail(1, e.what());
    }
    if (script) runtime.setInputSource(&*script);

    auto start = std::chrono::steady_clock::now();
    std::uint64_t frames = 0;
    for (; frames < options.frames; ++frames) {
        runtime.frame(options.frameTime);
        if (script && !script->error().empty()) {
            ++frames;
            result.exitCode = 2;
            result.error = script->error();
            break;
        }
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    json summary = runSummary(runtime, frames, options.dump);
    if (!result.error.empty()) summary["error"] = result.error;
    result.summary = std::move(summary);
    return result;
}

}  // namespace sawline
