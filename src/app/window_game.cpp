#include "app/window_game.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <thread>

#include "app/input_script.h"
#include "app/window_audio.h"
#include "app/window_haptics.h"
#include "app/window_input.h"
#include "app/window_pacing.h"
#include "app/window_screenshot.h"
#include "app/window_stats.h"
#include "game/register_game.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/haptics.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scenedata.h"
#include "platform/store.h"
#include "render/frame_renderer.h"
#include "render/gl.h"

namespace sawline {

namespace {

using WallClock = std::chrono::steady_clock;

double msBetween(WallClock::time_point a, WallClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// SDL's video and events, shut down with everything SDL started when the game ends.
struct SdlSession {
    bool ok = false;
    SdlSession() {
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");  // a mouse is a mouse, not a finger
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");  // made-up mouse events are filtered
        ok = SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    }
    ~SdlSession() { SDL_Quit(); }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
};

// The window and its OpenGL 3.3 core context.
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

    bool open(int width, int height, std::string& error) {
        for (int depth : {24, 16}) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
            SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth);
            window = SDL_CreateWindow(
                "Sawline", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            if (window) {
                context = SDL_GL_CreateContext(window);
                if (context) return true;
                SDL_DestroyWindow(window);
                window = nullptr;
            }
            error = SDL_GetError();
        }
        return false;
    }
};

// The window size for the default: 720 x 1280 points, shrunk (at 9:16) to fit a display whose
// usable height is smaller.
void fitToDisplay(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.h <= 0) return;
    int room = usable.h * 92 / 100;
    if (height <= room) return;
    height = room;
    width = height * 9 / 16;
}

int displayRefreshRate(SDL_Window* window) {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0)
        return mode.refresh_rate;
    return 60;
}

std::string debugText(double frameMs, const FrameTiming& last, const HapticsService& haptics,
                      const ControllerRumble& rumble) {
    char line[256];
    std::string pulse = "none";
    if (!haptics.pulses().empty()) {
        const PulseRecord& p = haptics.pulses().back();
        pulse = p.preset == HapticPreset::LightImpact ? "light" : "medium";
        if (p.result != PulseResult::played) pulse += " (skipped)";
    }
    std::snprintf(line, sizeof line,
                  "%.0f fps  %d draws  sim %.2f ms  draw %.2f ms  pulses %llu, last %s  %s",
                  frameMs > 0.0 ? 1000.0 / frameMs : 0.0, last.drawCalls, last.simulationMs,
                  last.renderMs, static_cast<unsigned long long>(haptics.playedCount()),
                  pulse.c_str(), rumble.connected() ? rumble.name().c_str() : "no controller");
    return line;
}

}  // namespace

bool displayAvailable() {
    if (envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "offscreen";
}

WindowResult runWindow(const WindowOptions& o) {
    WindowResult result;
    auto fail = [&](int code, std::string message) {
        result.exitCode = code;
        result.error = std::move(message);
        return result;
    };

    std::optional<InputScript> script;
    if (!o.input.empty()) {
        try {
            script = InputScript::fromFile(o.input);
        } catch (const ScriptError& e) {
            return fail(1, e.what());
        }
    }

    SdlSession sdl;
    if (!sdl.ok) return fail(1, std::string("cannot open a window: ") + SDL_GetError());
    int width = o.width, height = o.height;
    if (!o.sizeGiven) fitToDisplay(width, height);
    GlWindow gl;
    std::string why;
    if (!gl.open(width, height, why))
        return fail(1, "cannot open a window with OpenGL 3.3 (" + why + ")");
    SDL_GL_SetSwapInterval(o.uncapped ? 0 : 1);

    ControllerRumble rumble;
    std::string fontError;
    std::unique_ptr<GlyphAtlas> atlas = GlyphAtlas::load(o.font, fontError);
    if (!atlas) std::cerr << "sawline: " << fontError << "; text will not show\n";
    std::unique_ptr<FrameRenderer> renderer = FrameRenderer::create(std::move(atlas), why);
    if (!renderer) return fail(1, "cannot draw with this OpenGL: " + why);

    Registry registry;
    registerAllComponents(registry);
    RuntimeConfig config;
    config.contentRoot = o.contentRoot;
    config.storeFile = o.store.empty() ? defaultStoreFile() : o.store;
    config.analyticsFile =
        o.analytics.empty() ? config.storeFile.parent_path() / "analytics.jsonl" : o.analytics;
    config.seed = o.seed;
    PointerMapping mapping = PointerMapping::of(gl.window);
    config.screenSize = mapping.viewport.size();
    Runtime runtime(registry, config);
    if (o.logToStderr) runtime.log().setEcho(true);
    if (!o.logFile.empty() && !runtime.log().attachFile(o.logFile))
        return fail(1, "cannot write the log file " + o.logFile.string());
    if (o.logFrames) {
        const Clock& clock = runtime.clock();
        runtime.log().setFrameStamp([&clock] { return clock.frameCount(); });
    }
    try {
        std::filesystem::path scenePath(o.scene);
        if (scenePath.extension() == ".json") {
            runtime.loadSceneFile(scenePath);
        } else {
            runtime.loadScene(o.scene);
        }
    } catch (const LoadError& e) {
        return fail(1, e.what());
    }
    runtime.haptics().setDevice([&rumble](HapticPreset p) { rumble.pulse(p); });

    AudioDevice audio(runtime.audio());
    if (!audio.isOpen()) std::cerr << "sawline: " << audio.error() << "; playing silently\n";

    WindowInput input(gl.window, script ? &*script : nullptr);
    input.setListener([&rumble](const SDL_Event& e) { rumble.handle(e); });
    std::optional<AutoplayDriver> autoplay;
    if (o.autoplay) {
        autoplay.emplace(*o.autoplay);
        input.setDriver(&*autoplay);
    }
    runtime.setInputSource(&input);

    const std::uint64_t shotFrame =
        o.screenshotFrame ? *o.screenshotFrame : (o.frames ? *o.frames : 60);
    FramePacer pacer;
    FrameStatsLog stats;
    FrameTiming last;
    double smoothedMs = 1000.0 / 60.0;
    std::uint64_t frame = 0;
    std::string debug;
    auto started = WallClock::now();
    auto frameStart = started;

    while (!input.quitRequested()) {
        if (o.frames && frame >= *o.frames) break;
        if (input.paused()) {
            // Nothing steps while the game is away; the clock picks up where it stopped.
            audio.setPaused(true);
            input.pump(100);
            if (!input.paused()) {
                audio.setPaused(false);
                pacer.restart(WallClock::now());
            }
            continue;
        }

        auto t0 = WallClock::now();
        double frameMs = frame == 0 ? 0.0 : msBetween(frameStart, t0);
        frameStart = t0;
        int fps = o.uncapped ? 0 : runtime.clock().targetFrameRate();
        if (fps <= 0) fps = displayRefreshRate(gl.window);
        double dt = pacer.beginFrame(t0, fps);
        if (o.fixedFrameTime) dt = *o.fixedFrameTime;
        runtime.frame(static_cast<float>(dt));
        ++frame;
        auto t1 = WallClock::now();
        if (script && !script->error().empty()) {
            result.exitCode = 2;
            result.error = script->error();
            break;
        }

        mapping = input.mapping();
        FrameView view;
        view.scene = runtime.scene();
        view.camera = runtime.cameras().mainCamera();
        view.gameTime = runtime.clock().timePrecise();
        view.drawableWidth = static_cast<int>(mapping.drawableSize.x);
        view.drawableHeight = static_cast<int>(mapping.drawableSize.y);
        view.viewport = mapping.viewport;
        if (input.debugLine()) {
            debug = debugText(smoothedMs, last, runtime.haptics(), rumble);
            view.debugLine = debug;
        }
        FrameStats drawn = renderer->draw(view);
        if (o.stats) glFinish();  // so the rasteriser's work counts as drawing, not presenting
        auto t2 = WallClock::now();

        if (!o.screenshot.empty() && frame == shotFrame) {
            std::vector<std::uint8_t> pixels = readPixels(view.viewport);
            if (!writePng(o.screenshot, view.viewport.width, view.viewport.height, pixels, why))
                std::cerr << "sawline: " << why << "\n";
        }
        SDL_GL_SwapWindow(gl.window);
        auto t3 = WallClock::now();

        last = {msBetween(t0, t1), msBetween(t1, t2), msBetween(t2, t3),
                frameMs,           drawn.drawCalls,   drawn.triangles};
        if (frame > 1) {
            stats.add(last);
            smoothedMs += (frameMs - smoothedMs) * 0.1;
        }
        if (!o.uncapped) std::this_thread::sleep_until(pacer.nextFrameAt(WallClock::now()));
    }
    double seconds = std::chrono::duration<double>(WallClock::now() - started).count();

    if (o.stats) {
        nlohmann::json s = stats.summary();
        s["seconds"] = seconds;
        s["scene"] = runtime.scene() ? runtime.scene()->name() : "";
        s["size"] = {mapping.viewport.width, mapping.viewport.height};
        s["renderer"] = glDescription();
        s["audio"] = audio.isOpen() ? audio.driver() : "none";
        s["controller"] = rumble.connected() ? rumble.name() : "none";
        s["hapticPulses"] = runtime.haptics().playedCount();
        std::cout << s.dump() << "\n";
    }
    runtime.haptics().setDevice({});
    runtime.setInputSource(nullptr);
    return result;
}

}  // namespace sawline
