#include "app/web_page.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <cstring>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run_summary.h"
#include "platform/runtime.h"

namespace sawline {

namespace {

// The JavaScript below is kept as written (clang-format would split its operators).
// clang-format off

// Module.sawlinePage is web/page.js's; without it (the node runner) nothing is told.
EM_JS(void, tellPageStarted, (void* runtime), {
    if (Module.sawlinePage) Module.sawlinePage.started(runtime);
});

EM_JS(void, tellPageEnded, (int exitCode), {
    if (Module.sawlinePage) Module.sawlinePage.ended(exitCode);
});

EM_JS(int, hasDocument, (), {
    return typeof document !== "undefined";
});

// Light is one short tick, medium a firmer double beat; browsers without the Vibration API (or
// with it blocked until the first touch) play nothing.
EM_JS(void, vibratePattern, (int medium), {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") return;
    try {
        navigator.vibrate(medium ? [24, 30, 16] : [12]);
    } catch (e) {
    }
});

// clang-format on

}  // namespace

bool inPage() {
    return hasDocument() != 0;
}

void pageStarted(Runtime& runtime) {
    tellPageStarted(&runtime);
}

void pageEnded(int exitCode) {
    tellPageEnded(exitCode);
}

void vibrate(HapticPreset preset) {
    vibratePattern(preset == HapticPreset::MediumImpact ? 1 : 0);
}

}  // namespace sawline

// The page's test hook (see web/page.js): the running game's summary, as the headless runner
// prints it, with the fields of the objects whose paths `dumpJson` lists (a JSON array of
// strings). The text is the caller's to free.
extern "C" EMSCRIPTEN_KEEPALIVE char* sawline_summary(void* runtime, const char* dumpJson) {
    nlohmann::json out;
    nlohmann::json paths = nlohmann::json::parse(dumpJson ? dumpJson : "", nullptr, false);
    std::vector<std::string> dump;
    bool ok = paths.is_array();
    for (const auto& p : paths) {
        if (!ok) break;
        ok = p.is_string();
        if (ok) dump.push_back(p.get<std::string>());
    }
    if (ok) {
        auto& r = *static_cast<sawline::Runtime*>(runtime);
        out = sawline::runSummary(r, r.clock().frameCount(), dump);
    } else {
        out = {{"error", "summary: the dump list must be a JSON array of object paths"}};
    }
    return strdup(out.dump().c_str());
}

#endif
