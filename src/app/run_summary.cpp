/*
 * Collects the state of a run into one JSON object, read from the runtime's clock, scene,
 * analytics, store and log. Without a scene it still answers: the name is empty, and the game
 * state and each requested object are null.
 */
#include "app/run_summary.h"

#include "app/headless.h"
#include "app/inspect.h"
#include "flow/state_manager.h"
#include "platform/analytics.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {

using nlohmann::json;

json runSummary(Runtime& runtime, std::uint64_t frames, const std::vector<std::string>& dump) {
    json summary;
    summary["frames"] = frames;
    summary["scene"] = runtime.scene() ? runtime.scene()->name() : "";
    summary["time"] = runtime.clock().timePrecise();
    Scene* scene = runtime.scene();
    StateManager* state = scene ? StateManager::Instance(*scene) : nullptr;
    summary["gameState"] = state ? json(Codec<GameState>::dump(state->gameState)) : json(nullptr);
    // Starts as an explicit array so that a run without reports prints [] and not null.
    json reports = json::array();
    for (const auto& r : runtime.analytics().reports())
        reports.push_back(toJson(r));
    summary["analytics"] = std::move(reports);
    summary["store"] = storeSummary(runtime.store());
    summary["logLines"] = runtime.log().count();
    json objects = json::object();
    for (const std::string& path : dump) {
        Object* o = scene ? findObject(*scene, path) : nullptr;
        // A path listed twice gives one entry, as the path is the key.
        objects[path] = o ? objectView(*o) : json(nullptr);
    }
    summary["objects"] = std::move(objects);
    return summary;
}

}  // namespace sawline
