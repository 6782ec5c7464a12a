/*
 * Plays a scene without a window, at a fixed time per frame. HeadlessSession::open checks the
 * options, builds the runtime and loads the scene; frame then advances it one step at a time, and
 * summary reports the state reached. runHeadless does all three for the command line. Failures
 * while opening come back as a null session with an error text, and a failing input script stops
 * the run with its frames so far still reported.
 */
#include "app/headless.h"

#include <chrono>
#include <stdexcept>

#include "app/input_script.h"
#include "app/run_summary.h"
#include "app/window_input.h"
#include "flow/progress_keys.h"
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

json storeSummary(const KeyValueStore& store) {
    // Starting from an object makes an empty store come out as {} and not as null.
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

HeadlessSession::HeadlessSession(const HeadlessOptions& options) : options_(options) {}
// The runtime holds a plain pointer to the script or the pointer input owned by this session, so
// it is detached before the members are destroyed. runtime_ is still null when open gave up early.
HeadlessSession::~HeadlessSession() {
    if (runtime_) runtime_->setInputSource(nullptr);
}

std::unique_ptr<HeadlessSession> HeadlessSession::open(const HeadlessOptions& options,
                                                       std::string& error) {
    // Written as a negated comparison so that NaN is refused too.
    if (!(options.frameTime > 0.0f) || options.frameTime > 1.0f) {
        error = "--dt must be a frame time in seconds, above 0 and at most 1";
        return nullptr;
    }
    for (const std::string& path : options.dump) {
        if (std::string problem = checkObjectPath(path); !problem.empty()) {
            error = "--dump: " + problem;
            return nullptr;
        }
    }
    std::unique_ptr<HeadlessSession> s(new HeadlessSession(options));
    if (!options.input.empty()) {
        try {
            s->script_ = std::make_unique<InputScript>(InputScript::fromFile(options.input));
        } catch (const ScriptError& e) {
            error = e.what();
            return nullptr;
        }
    }
    // The registry has to be filled before the trace fields are parsed against it, and it must
    // outlive the runtime built on it.
    s->registry_ = std::make_unique<Registry>();
    registerAllComponents(*s->registry_);
    try {
        for (const std::string& f : options.traceFields)
            s->traceFields_.push_back(parseTraceField(f, *s->registry_));
    } catch (const std::invalid_argument& e) {
        error = e.what();
        return nullptr;
    }
    // The reverse is allowed: a trace without fields writes each frame's number and time with an
    // empty "values".
    if (!options.traceFields.empty() && options.trace.empty()) {
        error = "--trace-field needs --trace FILE.jsonl";
        return nullptr;
    }
    if (!options.trace.empty()) {
        s->trace_.open(options.trace, std::ios::trunc);
        if (!s->trace_) {
            error = "cannot write the trace file " + options.trace.string();
            return nullptr;
        }
    }

    RuntimeConfig config;
    config.contentRoot = options.contentRoot;
    config.storeFile = options.store;
    config.analyticsFile = options.analytics;
    // With a store file but no analytics file, analytics go beside the store: saves/p.json gives
    // saves/analytics.jsonl. With neither, the path stays empty.
    if (config.analyticsFile.empty() && !options.store.empty())
        config.analyticsFile = options.store.parent_path() / "analytics.jsonl";
    config.seed = options.seed;
    s->runtime_ = std::make_unique<Runtime>(*s->registry_, config);
    Runtime& runtime = *s->runtime_;
    // The log is set up before the scene loads, so messages from loading are captured as well.
    if (options.logToStderr) runtime.log().setEcho(true);
    if (!options.logFile.empty() && !runtime.log().attachFile(options.logFile)) {
        error = "cannot write the log file " + options.logFile.string();
        return nullptr;
    }
    if (options.logFrames) {
        const Clock& clock = runtime.clock();
        runtime.log().setFrameStamp([&clock] { return clock.frameCount(); });
    }
    // Must run before the scene loads, so that whatever reads the store during loading finds the
    // changed progress.
    if (options.prepareStore) options.prepareStore(runtime.store());

    try {
        fs::path scenePath(options.scene);
        if (scenePath.extension() == ".json") {
            runtime.loadSceneFile(scenePath);
        } else {
            runtime.loadScene(options.scene);
        }
    } catch (const LoadError& e) {
        error = e.what();
        return nullptr;
    }
    if (options.autoplay) {
        // The player's pointer goes through the window's input path, the script (if any) on top.
        s->autoplay_ = std::make_unique<AutoplayDriver>(*options.autoplay);
        s->pointer_ = std::make_unique<WindowInput>(nullptr, s->script_.get());
        s->pointer_->setDriver(s->autoplay_.get());
        runtime.setInputSource(s->pointer_.get());
    } else if (s->script_) {
        runtime.setInputSource(s->script_.get());
    }
    return s;
}

// Returns false only for a script error, and by then the frame has been played, counted and
// traced.
bool HeadlessSession::frame() {
    runtime_->frame(options_.frameTime);
    // Counted before the trace line is written, so the first line carries frame 1.
    ++frames_;
    if (trace_.is_open()) writeTrace();
    if (script_ && !script_->error().empty()) {
        error_ = script_->error();
        return false;
    }
    return true;
}

void HeadlessSession::writeTrace() {
    // Written by hand so that the values keep the order the fields were given in.
    traceLine_ = "{\"frame\":" + std::to_string(frames_) +
                 ",\"time\":" + json(runtime_->clock().timePrecise()).dump() + ",\"values\":{";
    const Scene* scene = runtime_->scene();
    // Each field is written on every line, as null while there is no scene, so all lines have the
    // same keys.
    for (std::size_t i = 0; i < traceFields_.size(); ++i) {
        if (i) traceLine_ += ',';
        traceLine_ += json(traceFields_[i].text).dump();
        traceLine_ += ':';
        traceLine_ += scene ? traceValue(*scene, traceFields_[i]).dump() : "null";
    }
    traceLine_ += "}}\n";
    trace_ << traceLine_;
}

json HeadlessSession::summary() const {
    json summary = runSummary(*runtime_, frames_, options_.dump);
    if (!error_.empty()) summary["error"] = error_;
    return summary;
}

// Both keys must change together: the index counts from 0 and the shown number from 1, so index 2
// is stored with the text value 3.
void selectLevel(KeyValueStore& store, int index) {
    store.setInt(keys::kLevel, index);
    store.setInt(keys::kLevelText, index + 1);
}

HeadlessResult runHeadless(const HeadlessOptions& options) {
    HeadlessResult result;
    std::unique_ptr<HeadlessSession> session = HeadlessSession::open(options, result.error);
    if (!session) {
        result.exitCode = 1;
        return result;
    }
    // Timing starts after open, so result.seconds covers the frames but not the loading.
    auto start = std::chrono::steady_clock::now();
    while (session->frames() < options.frames) {
        if (!session->frame()) {
            result.exitCode = 2;
            result.error = session->error();
            break;
        }
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Also reached after a script error, in which case the summary carries an "error" entry. With
    // 0 frames it shows the scene as loaded.
    result.summary = session->summary();
    return result;
}

}  // namespace sawline
