#include "app/window_game.h"

#include <SDL.h>

#include <algorithm>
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

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "app/web_page.h"
#endif

namespace sawline {

namespace {

#ifdef __EMSCRIPTEN__
// WebGL2 is OpenGL ES 3.0; the page's loop must never block.
constexpr const char* kGlName = "WebGL2";
constexpr int kGlProfile = SDL_GL_CONTEXT_PROFILE_ES;
constexpr int kGlMinor = 0;
constexpr int kPausedWaitMs = 0;
#else
constexpr const char* kGlName = "OpenGL 3.3";
constexpr int kGlProfile = SDL_GL_CONTEXT_PROFILE_CORE;
constexpr int kGlMinor = 3;
constexpr int kPausedWaitMs = 100;  // a paused game wakes for events only
#endif

using WallClock = std::chrono::steady_clock;

double msBetween(WallClock::time_point a, WallClock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

#ifndef __EMSCRIPTEN__
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}
#endif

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

// The window and its OpenGL 3.3 core context (in the browser: the page's canvas and WebGL2).
struct GlWindow {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;

    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
    }

    bool open(int width, int height, std::string& error) {
        for (int depth : {24, 16}) {
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kGlProfile);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
            SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kGlMinor);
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

// Everything a window run holds, built by open() and stepped by turn(): the native loop calls
// turn() and sleeps until the next frame is due; the browser calls it on each animation frame.
class WindowGame {
  public:
    // Null with `result` saying why when the game cannot start.
    static std::unique_ptr<WindowGame> open(const WindowOptions& o, WindowResult& result);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    // One turn of the loop: waits out a pause, or steps, draws and presents one frame. False
    // once the game is over (quit, the last of --frames, a failed script step).
    bool turn();
    // When the next turn is due (now when the loop is uncapped or paused).
    WallClock::time_point nextTurnAt() const;
    // Prints --stats and says how the run ended.
    WindowResult finish();

    Runtime& runtime() { return *runtime_; }

  private:
    explicit WindowGame(const WindowOptions& o) : o_(o) {}
    // With several frames to capture, frame N goes to the screenshot's name with "-N" added.
    std::filesystem::path shotFile(std::uint64_t n) const;

    WindowOptions o_;
    WindowResult result_;
    std::optional<InputScript> script_;
    SdlSession sdl_;
    GlWindow gl_;
    std::unique_ptr<ControllerRumble> rumble_;
    std::unique_ptr<FrameRenderer> renderer_;
    Registry registry_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<AudioDevice> audio_;
    std::optional<AutoplayDriver> autoplay_;
    std::unique_ptr<WindowInput> input_;
    PointerMapping mapping_;
    FramePacer pacer_;
    FrameStatsLog stats_;
    FrameTiming last_;
    double smoothedMs_ = 1000.0 / 60.0;
    std::uint64_t frame_ = 0;
    std::vector<std::uint64_t> shotFrames_;
    std::string debug_;
    WallClock::time_point started_;
    WallClock::time_point frameStart_;
};

std::unique_ptr<WindowGame> WindowGame::open(const WindowOptions& o, WindowResult& result) {
    auto fail = [&](int code, std::string message) {
        result.exitCode = code;
        result.error = std::move(message);
        return nullptr;
    };

    std::unique_ptr<WindowGame> game(new WindowGame(o));
    WindowGame& g = *game;
    if (!o.input.empty()) {
        try {
            g.script_ = InputScript::fromFile(o.input);
        } catch (const ScriptError& e) {
            return fail(1, e.what());
        }
    }

    if (!g.sdl_.ok) return fail(1, std::string("cannot open a window: ") + SDL_GetError());
    int width = o.width, height = o.height;
    if (!o.sizeGiven) fitToDisplay(width, height);
    std::string why;
    if (!g.gl_.open(width, height, why))
        return fail(1, "cannot open a window with " + std::string(kGlName) + " (" + why + ")");
    SDL_GL_SetSwapInterval(o.uncapped ? 0 : 1);

    g.rumble_ = std::make_unique<ControllerRumble>();
    std::string fontError;
    std::unique_ptr<GlyphAtlas> atlas = GlyphAtlas::load(o.font, fontError);
    if (!atlas) std::cerr << "sawline: " << fontError << "; text will not show\n";
    g.renderer_ = FrameRenderer::create(std::move(atlas), why);
    if (!g.renderer_) return fail(1, "cannot draw with this OpenGL: " + why);

    registerAllComponents(g.registry_);
    RuntimeConfig config;
    config.contentRoot = o.contentRoot;
    config.storeFile = o.store.empty() ? defaultStoreFile() : o.store;
    config.analyticsFile =
        o.analytics.empty() ? config.storeFile.parent_path() / "analytics.jsonl" : o.analytics;
    config.seed = o.seed;
    g.mapping_ = PointerMapping::of(g.gl_.window);
    config.screenSize = g.mapping_.viewport.size();
    g.runtime_ = std::make_unique<Runtime>(g.registry_, config);
    Runtime& runtime = *g.runtime_;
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
#ifdef __EMSCRIPTEN__
    runtime.haptics().setDevice(vibrate);
#else
    runtime.haptics().setDevice([rumble = g.rumble_.get()](HapticPreset p) { rumble->pulse(p); });
#endif

    g.audio_ = std::make_unique<AudioDevice>(runtime.audio());
    if (!g.audio_->isOpen())
        std::cerr << "sawline: " << g.audio_->error() << "; playing silently\n";

    g.input_ = std::make_unique<WindowInput>(g.gl_.window, g.script_ ? &*g.script_ : nullptr);
    g.input_->setListener([rumble = g.rumble_.get()](const SDL_Event& e) { rumble->handle(e); });
    if (o.autoplay) {
        g.autoplay_.emplace(*o.autoplay);
        g.input_->setDriver(&*g.autoplay_);
    }
    runtime.setInputSource(g.input_.get());

    g.shotFrames_ = o.screenshotFrames;
    if (g.shotFrames_.empty()) g.shotFrames_.push_back(o.frames ? *o.frames : 60);
    g.started_ = WallClock::now();
    g.frameStart_ = g.started_;
    return game;
}

std::filesystem::path WindowGame::shotFile(std::uint64_t n) const {
    if (shotFrames_.size() == 1) return o_.screenshot;
    std::filesystem::path file = o_.screenshot;
    file.replace_filename(file.stem().string() + "-" + std::to_string(n) +
                          file.extension().string());
    return file;
}

WindowGame::~WindowGame() {
    if (!runtime_) return;
    runtime_->haptics().setDevice({});
    runtime_->setInputSource(nullptr);
}

bool WindowGame::turn() {
    WindowInput& input = *input_;
    Runtime& runtime = *runtime_;
    if (input.quitRequested()) return false;
    if (o_.frames && frame_ >= *o_.frames) return false;
    if (input.paused()) {
        // Nothing steps while the game is away; the clock picks up where it stopped.
        audio_->setPaused(true);
        input.pump(kPausedWaitMs);
        if (!input.paused()) {
            audio_->setPaused(false);
            pacer_.restart(WallClock::now());
        }
        return true;
    }

    auto t0 = WallClock::now();
    double frameMs = frame_ == 0 ? 0.0 : msBetween(frameStart_, t0);
    frameStart_ = t0;
    int fps = o_.uncapped ? 0 : runtime.clock().targetFrameRate();
    if (fps <= 0) fps = displayRefreshRate(gl_.window);
    double dt = pacer_.beginFrame(t0, fps);
    if (o_.fixedFrameTime) dt = *o_.fixedFrameTime;
    runtime.frame(static_cast<float>(dt));
    ++frame_;
    auto t1 = WallClock::now();
    if (script_ && !script_->error().empty()) {
        result_.exitCode = 2;
        result_.error = script_->error();
        return false;
    }

    mapping_ = input.mapping();
    FrameView view;
    view.scene = runtime.scene();
    view.camera = runtime.cameras().mainCamera();
    view.shake = runtime.cameras().shakeMatrix();
    view.gameTime = runtime.clock().timePrecise();
    view.drawableWidth = static_cast<int>(mapping_.drawableSize.x);
    view.drawableHeight = static_cast<int>(mapping_.drawableSize.y);
    view.viewport = mapping_.viewport;
    if (input.debugLine()) {
        debug_ = debugText(smoothedMs_, last_, runtime.haptics(), *rumble_);
        view.debugLine = debug_;
    }
    FrameStats drawn = renderer_->draw(view);
    if (o_.stats) glFinish();  // so the rasteriser's work counts as drawing, not presenting
    auto t2 = WallClock::now();

    if (!o_.screenshot.empty() &&
        std::find(shotFrames_.begin(), shotFrames_.end(), frame_) != shotFrames_.end()) {
        std::string why;
        std::vector<std::uint8_t> pixels = readPixels(view.viewport);
        if (!writePng(shotFile(frame_), view.viewport.width, view.viewport.height, pixels, why))
            std::cerr << "sawline: " << why << "\n";
    }
    SDL_GL_SwapWindow(gl_.window);
    auto t3 = WallClock::now();

    last_ = {msBetween(t0, t1), msBetween(t1, t2), msBetween(t2, t3),
             frameMs,           drawn.drawCalls,   drawn.triangles};
    if (frame_ > 1) {
        stats_.add(last_);
        smoothedMs_ += (frameMs - smoothedMs_) * 0.1;
    }
    return true;
}

WallClock::time_point WindowGame::nextTurnAt() const {
    auto now = WallClock::now();
    if (o_.uncapped || input_->paused()) return now;
    return pacer_.nextFrameAt(now);
}

WindowResult WindowGame::finish() {
    double seconds = std::chrono::duration<double>(WallClock::now() - started_).count();
    if (o_.stats) {
        Runtime& runtime = *runtime_;
        nlohmann::json s = stats_.summary();
        s["seconds"] = seconds;
        s["scene"] = runtime.scene() ? runtime.scene()->name() : "";
        s["size"] = {mapping_.viewport.width, mapping_.viewport.height};
        s["renderer"] = glDescription();
        s["audio"] = audio_->isOpen() ? audio_->driver() : "none";
        s["controller"] = rumble_->connected() ? rumble_->name() : "none";
        s["hapticPulses"] = runtime.haptics().playedCount();
        std::cout << s.dump() << std::endl;
    }
    return result_;
}

#ifdef __EMSCRIPTEN__
// The browser's animation frame calls this. After the last turn the game stays as it ended
// (the page still shows its last frame and can read its summary) until the page goes.
void browserTurn(void* arg) {
    auto* game = static_cast<WindowGame*>(arg);
    // Animation frames come at the display's rate; on a 90 or 120 Hz screen the ones that come
    // well before the game's next frame is due are let go, so it steps at the rate it asks for.
    constexpr auto kEarly = std::chrono::milliseconds(4);
    if (game->nextTurnAt() - WallClock::now() > kEarly) return;
    if (game->turn()) return;
    emscripten_cancel_main_loop();
    WindowResult result = game->finish();
    if (result.exitCode != 0) std::cerr << "sawline: " << result.error << "\n";
    pageEnded(result.exitCode);
}
#endif

}  // namespace

bool displayAvailable() {
#ifdef __EMSCRIPTEN__
    return inPage();  // the canvas; not the command line under node
#else
    if (envSet("DISPLAY") || envSet("WAYLAND_DISPLAY")) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && std::string(driver) == "offscreen";
#endif
}

WindowResult runWindow(const WindowOptions& o) {
    WindowResult result;
    std::unique_ptr<WindowGame> game = WindowGame::open(o, result);
    if (!game) return result;
#ifdef __EMSCRIPTEN__
    // The page's loop: paced by the browser's animation frames, and stopped by the browser
    // while the page is hidden. The game outlives this call.
    pageStarted(game->runtime());
    emscripten_set_main_loop_arg(browserTurn, game.release(), 0, 0);
    return result;
#else
    while (game->turn()) {
        std::this_thread::sleep_until(game->nextTurnAt());
    }
    return game->finish();
#endif
}

}  // namespace sawline
