// Heap allocations and time per frame over a whole scripted run of the bundled game's third
// level, the first with the medium-state station (level_full.jsonl: the start, continuous fire,
// gates, blocks, coin flights, the station and the finish), headless and in the window.
//
// A steady frame is one after the first second that makes no new object (a pool that reaches a
// new peak, a chest's burst, the win's score table make objects, and making an object
// allocates). The budget is that no steady frame allocates: the benchmark fails its run when
// one does, naming the first. It also reports how many frames made objects and what they
// allocated. Every allocation of the process is counted (this executable replaces the global
// operator new), so the window run counts the renderer's and the driver's C++ allocations too.

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "allocation_count.h"
#include "app/headless.h"
#include "app/input_script.h"
#include "app/window_game.h"
#include "app/window_input.h"
#include "game/register_game.h"
#include "platform/camera.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "render/frame_renderer.h"

namespace sawline {
namespace {

constexpr int kFirstSecond = 60;
constexpr float kFrameTime = 1.0f / 60.0f;
// The level, 0-based, played to its finish gate (frame 1880 or so) and a little past.
constexpr int kLevel = 2;
constexpr int kRunFrames = 2000;

std::filesystem::path script() {
    return std::filesystem::path(SAWLINE_CONTENT_DIR) / "scripts" / "level_full.jsonl";
}

// Wall and thread CPU time of the simulation (Runtime::frame) over a run: the CPU time leaves
// out the time the thread waited for a core on a busy machine.
class SimTimer {
  public:
    void run(Runtime& runtime) {
        auto wall = std::chrono::steady_clock::now();
        double cpu = threadSeconds();
        runtime.frame(kFrameTime);
        cpuSeconds_ += threadSeconds() - cpu;
        wallSeconds_ +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
        ++frames_;
    }
    void report(benchmark::State& state) const {
        double n = frames_ ? static_cast<double>(frames_) : 1.0;
        state.counters["sim_wall_ms"] = 1000.0 * wallSeconds_ / n;
        state.counters["sim_cpu_ms"] = 1000.0 * cpuSeconds_ / n;
    }

  private:
    static double threadSeconds() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
    }
    double wallSeconds_ = 0.0;
    double cpuSeconds_ = 0.0;
    std::size_t frames_ = 0;
};

// Tallies the frames of one run.
class Tally {
  public:
    // Runs `frame` and books what it allocated.
    template <class Frame>
    void book(const Scene& scene, Frame&& frame) {
        std::size_t objects = scene.objectCount();
        std::size_t before = bench::heapAllocations.load();
        frame();
        std::size_t allocated = bench::heapAllocations.load() - before;
        if (index_++ < kFirstSecond) return;
        if (scene.objectCount() != objects) {
            ++makingFrames_;
            makingAllocations_ += allocated;
            return;
        }
        ++steadyFrames_;
        steadyAllocations_ += allocated;
        if (allocated && !firstBad_) firstBad_ = index_;
        if (allocated) ++allocatingFrames_;
    }

    void report(benchmark::State& state) const {
        auto per = [](std::size_t n, std::size_t frames) {
            return frames ? static_cast<double>(n) / static_cast<double>(frames) : 0.0;
        };
        state.counters["steady_frames"] = static_cast<double>(steadyFrames_);
        state.counters["allocs_per_steady_frame"] = per(steadyAllocations_, steadyFrames_);
        state.counters["allocating_steady_frames"] = static_cast<double>(allocatingFrames_);
        state.counters["object_making_frames"] = static_cast<double>(makingFrames_);
        state.counters["allocs_making_objects"] = static_cast<double>(makingAllocations_);
        if (firstBad_) {
            std::string why = std::to_string(allocatingFrames_) +
                              " steady frames allocated, the first at frame " +
                              std::to_string(firstBad_);
            state.SkipWithError(why.c_str());
        }
    }

  private:
    std::size_t index_ = 0;
    std::size_t steadyFrames_ = 0;
    std::size_t steadyAllocations_ = 0;
    std::size_t allocatingFrames_ = 0;
    std::size_t firstBad_ = 0;
    std::size_t makingFrames_ = 0;
    std::size_t makingAllocations_ = 0;
};

struct Level {
    Registry registry;
    std::unique_ptr<Runtime> runtime;
    InputScript input = InputScript::fromFile(script());

    explicit Level(Vec2 screen = {720.0f, 1280.0f}) {
        registerAllComponents(registry);
        RuntimeConfig config;
        config.contentRoot = SAWLINE_CONTENT_DIR;
        config.screenSize = screen;
        runtime = std::make_unique<Runtime>(registry, config);
        selectLevel(runtime->store(), kLevel);
        runtime->loadScene("main");
    }
};

void BM_BundledLevelRunHeadless(benchmark::State& state) {
    Level level;
    level.runtime->setInputSource(&level.input);
    Tally tally;
    SimTimer sim;
    for (auto _ : state)
        tally.book(*level.runtime->scene(), [&] { sim.run(*level.runtime); });
    tally.report(state);
    sim.report(state);
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BundledLevelRunHeadless)->Iterations(kRunFrames)->Unit(benchmark::kMicrosecond);

// The window's frame as the game runs it: input pumped from SDL with the script laid over it,
// the simulation, the draw (render lists, overlay, text) and the swap, at 720 x 1280 on an
// offscreen window (or the display, if there is one).
void BM_BundledLevelRunWindow(benchmark::State& state) {
    if (!displayAvailable()) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("frame_bench", 0, 0, 720, 1280, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    std::string error = context ? "" : SDL_GetError();
    std::unique_ptr<FrameRenderer> renderer;
    if (context) {
        SDL_GL_SetSwapInterval(0);
        std::unique_ptr<GlyphAtlas> atlas = GlyphAtlas::load(kDefaultFont, error);
        if (atlas) renderer = FrameRenderer::create(std::move(atlas), error);
    }
    if (renderer) {
        Level level;
        WindowInput input(window, &level.input);
        input.setMapping(PointerMapping::of(window));
        level.runtime->setInputSource(&input);
        Tally tally;
        SimTimer sim;
        for (auto _ : state) {
            tally.book(*level.runtime->scene(), [&] {
                sim.run(*level.runtime);
                PointerMapping mapping = input.mapping();
                FrameView view;
                view.scene = level.runtime->scene();
                view.camera = level.runtime->cameras().mainCamera();
                view.gameTime = level.runtime->clock().timePrecise();
                view.drawableWidth = static_cast<int>(mapping.drawableSize.x);
                view.drawableHeight = static_cast<int>(mapping.drawableSize.y);
                view.viewport = mapping.viewport;
                renderer->draw(view);
                SDL_GL_SwapWindow(window);
            });
        }
        tally.report(state);
        sim.report(state);
        level.runtime->setInputSource(nullptr);
        state.SetLabel(glDescription());
    } else {
        state.SkipWithError(("no window to draw in: " + error).c_str());
    }
    renderer.reset();
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
}
BENCHMARK(BM_BundledLevelRunWindow)->Iterations(kRunFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sawline

BENCHMARK_MAIN();
