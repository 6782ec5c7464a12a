#include "app/run_summary.h"

#include "flow/state_manager.h"
#include "platform/analytics.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/store.h"

namespace sawline {

using nlohmann::json;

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

json runSummary(Runtime& runtime, std::uint64_t frames, const std::vector<std::string>& dump) {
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
    for (const std::string& path : dump) {
        Object* o = scene ? scene->findPath(path) : nullptr;
        objects[path] = o ? objectSummary(*o) : json(nullptr);
    }
    summary["objects"] = std::move(objects);
    return summary;
}

}  // namespace sawline
