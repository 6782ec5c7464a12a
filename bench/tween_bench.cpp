// Cost of the tween system per frame, and a check that it stays off the heap in steady play.
//
// Update1000: one tween update with 1,000 endless tweens of mixed kinds on 1,000 objects (half
// of them children, so world moves walk a parent). SteadyChurn: every frame 50 tweens are made
// and about as many complete, as the game's gates, pickups and UI pulses do. Both count heap
// allocations inside the timed loop (allocs_per_frame) and fail if there is any.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "game/register_game.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/tween.h"

namespace sawline {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

// A runtime over a one-object scene written to a temporary directory, plus 1,000 objects for
// tweens to act on. It must outlive its tweens, which point at its objects and value slots.
class Game {
  public:
    Game() {
        std::string pattern = (fs::temp_directory_path() / "sawline-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        std::ofstream(dir_ / "scene.json") << R"({"objects": [{"name": "Road"}]})";
        registerAllComponents(registry_);
        RuntimeConfig config;
        config.contentRoot = dir_;
        runtime_ = std::make_unique<Runtime>(registry_, config);
        runtime_->loadSceneFile(dir_ / "scene.json");
        Object* road = runtime_->scene()->findPath("/Road");
        road->transform().setEulerAngles({0.0f, 15.0f, 0.0f});
        // Odd objects hang under the road, which is turned 15 degrees, so a world-space target
        // differs from the local position that reaches it.
        for (int i = 0; i < 1000; ++i) {
            Object* o =
                runtime_->scene()->createObject("O" + std::to_string(i), i % 2 ? road : nullptr);
            o->transform().setLocalPosition(
                {static_cast<float>(i % 7), 0.0f, 0.1f * static_cast<float>(i)});
            objects_.push_back(o);
        }
    }
    ~Game() {
        // The runtime goes first, while its content directory and the registry it was built with
        // still exist. The error_code overload keeps a failed removal from throwing out of the
        // destructor.
        runtime_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Two copies would both remove the same directory.
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    TweenSystem& tweens() { return runtime_->tweens(); }
    // Indices wrap, so SteadyChurn can pass a counter that grows without end: 1003 gives the
    // object at index 3.
    Object& object(std::size_t i) { return *objects_[i % objects_.size()]; }
    float* slot(std::size_t i) { return &values_[i % values_.size()]; }

  private:
    fs::path dir_;
    Registry registry_;
    std::unique_ptr<Runtime> runtime_;
    // Plain pointers that are not deleted here; they are usable only while the runtime's scene
    // lives.
    std::vector<Object*> objects_;
    std::array<float, 64> values_{};
};

// One tween of kind `i % 8` on object `i`, lasting `duration`.
Tween makeTween(Game& game, std::size_t i, float duration) {
    TweenSystem& t = game.tweens();
    Object& o = game.object(i);
    // Five and eight share no factor, so over 40 consecutive indices each kind of tween meets all
    // five values, 0 to 4.
    const float f = static_cast<float>(i % 5);
    switch (i % 8) {
        case 0:
            return t.moveX(o, f, duration);
        case 1:
            return t.move(o, {f, 1.0f, f}, duration).setEase(Ease::InOutSine);
        case 2:
            return t.localMove(o, {0.0f, f, 0.0f}, duration).setEase(Ease::OutBack);
        case 3:
            return t.rotate(o, Vec3{0.0f, 90.0f * f, 0.0f}, duration);
        case 4:
            return t.rotateLocalAxisAdd(o, {0.0f, 0.0f, -360.0f}, duration);
        case 5:
            return t.scale(o, 1.0f + f, duration).setEase(Ease::OutElastic);
        case 6:
            return t.punchScale(o, Vec3{0.3f}, duration);
        default: {
            // The slot is looked up now and its pointer captured by value, because this function's
            // locals are gone when the tween calls back. Only indices with remainder 7 get here,
            // so 8 of the 64 slots are written.
            float* out = game.slot(i);
            return t.floatTween(
                0.0f, f, duration, [out](float v) { *out = v; }, &o);
        }
    }
}

// `before` must be read right ahead of the timed loop and this called right after it, since the
// counter covers the whole process. The count is taken first, so allocations made by the counters
// below stay out of it.
void reportAllocations(benchmark::State& state, std::size_t before) {
    const std::size_t count = bench::heapAllocations.load() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(count) / static_cast<double>(state.iterations());
    if (count != 0) state.SkipWithError("the tween update allocated");
}

void Update1000(benchmark::State& state) {
    Game game;
    for (std::size_t i = 0; i < 1000; ++i) {
        // Durations run from 0.5 to 0.99 seconds, which spreads the loop ends over many frames.
        // Endless loops keep the number of active tweens constant.
        makeTween(game, i, 0.5f + 0.01f * static_cast<float>(i % 50))
            .setLoops(-1, i % 3 ? LoopType::Yoyo : LoopType::Restart)
            .setRealTime(i % 10 == 0)
            .onStepComplete([] {});
    }
    game.tweens().update(kFrame, kFrame);  // every tween reads its start values
    const std::size_t before = bench::heapAllocations.load();
    for (auto _ : state)
        game.tweens().update(kFrame, kFrame);
    reportAllocations(state, before);
    state.counters["active"] = static_cast<double>(game.tweens().activeCount());
    // Rate and invert together give seconds per tween: an update of 100 microseconds shows as 100
    // nanoseconds.
    state.counters["time_per_tween"] =
        benchmark::Counter(1000.0 * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Update1000)->Unit(benchmark::kMicrosecond);

void SteadyChurn(benchmark::State& state) {
    Game game;
    std::size_t next = 0;
    int completed = 0;
    auto frame = [&] {
        for (int k = 0; k < 50; ++k, ++next) {
            // Durations cycle through 0 to 0.25 seconds, so zero-length tweens are covered too.
            makeTween(game, next, 0.05f * static_cast<float>(next % 6)).onComplete([&completed] {
                ++completed;
            });
        }
        game.tweens().update(kFrame, kFrame);
    };
    // The longest tween lasts about 15 frames, so 120 frames are some eight lifetimes, enough for
    // completions to balance creations before counting starts.
    for (int warm = 0; warm < 120; ++warm)
        frame();  // the pool reaches its peak
    const std::size_t before = bench::heapAllocations.load();
    for (auto _ : state)
        frame();
    reportAllocations(state, before);
    state.counters["active"] = static_cast<double>(game.tweens().activeCount());
    state.counters["pool"] = static_cast<double>(game.tweens().capacity());
    benchmark::DoNotOptimize(completed);
}
BENCHMARK(SteadyChurn)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sawline

BENCHMARK_MAIN();
