#include "app/headless.h"

#include <chrono>
#include <optional>

#include "app/input_script.h"
#include "flow/state_manager.h"
#include "game/register_game.h"
#include "platform/analytics.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scenedata.h"
#include "platform/store.h"

namespace sawline {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

json objectSummary(const Object& o) {
    json out;
    out["active"] = o.activeSelf();
    out["activeInHierarchy"] = o.activeInHierarchy();
    out["tag"] = o.tag();
    out["layer"] = o.layer();
    Vec3 p = o.transform().position();
    Vec3 lp = o.transform().localPosition();
    out["position"] = {p.x, p.y, p.z};
    out["localPosition"] = {lp.x, lp.y, lp.z};
    out["childCount"] = o.childCount();
    json comps = json::array();
    for (const auto& c : o.components()) {
        if (!c->alive()) continue;
        json entry;
        entry["type"] = c->type().name();
        entry["fields"] = dumpComponent(*c);
        comps.push_back(std::move(entry));
    }
    out["components"] = std::move(comps);
    return out;
}

json storeSummary(const KeyValueStore& store) {
    json out = json::object();
    for (const auto& e : store.entries()) {
        if (e.isInt) {
            out[e.key] = e.intValue;
        } else {
            out[e.key] = static_cast<double>(e.floatValue);
        }
    }
    return out;
}

}  // namespace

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

    json summary;
    summary["frames"] = frames;
    summary["scene"] = runtime.scene() ? runtime.scene()->name() : "";
    summary["time"] = runtime.clock().timePrecise();
    Scene* scene = runtime.scene();
    StateManager* state = scene ? StateManager::Instance(*scene) : nullptr;
    summary["gameState"] = state ? json(Codec<GameState>::dump(state->gameState)) : json(nullptr);
    json reports = json::array();
    for (const auto& r : runtime.analytics().reports())
        reports.push_back(toJson(r));
    summary["analytics"] = std::move(reports);
    summary["store"] = storeSummary(runtime.store());
    summary["logLines"] = runtime.log().count();
    json objects = json::object();
    for (const std::string& path : options.dump) {
        Object* o = scene ? scene->findPath(path) : nullptr;
        objects[path] = o ? objectSummary(*o) : json(nullptr);
    }
    summary["objects"] = std::move(objects);
    if (!result.error.empty()) summary["error"] = result.error;
    result.summary = std::move(summary);
    return result;
}

}  // namespace sawline
