// Cost of one animation update with 200 animators, and a check that it stays off the heap.
//
// Firing: 200 hand guns on content/animators/gun.json, firing at speed 2 (two events a cycle,
// 4 cycles a second each), with "play" and "speed" set by index every frame as the gun does.
// Tracks: 200 animators whose looping clip moves, turns and scales a child and blinks another,
// with one event a cycle. Idle: 200 animators waiting in a state whose transition never holds.
// Each counts heap allocations inside the timed loop (allocs_per_frame) and fails if any.

#include <benchmark/benchmark.h>
#include <stdlib.h>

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
#include "platform/animator.h"
#include "platform/object.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace sawline {
namespace {

namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kAnimators = 200;

// The receiver of the hand gun's events.
class BenchGun : public Component {
  public:
    void Shoot() { ++shots; }
    void FireAnimationEvent() { ++effects; }
    long shots = 0;
    long effects = 0;
};

const char* kTracksController = R"({"layers": [{"states": [{"name": "Wobble",
  "clip": {"length": 0.5, "loop": true,
    "events": [{"time": 0.25, "call": "Shoot"}],
    "tracks": [
      {"target": "Slide", "property": "position",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.1, "value": [0, 0, -0.1]},
                {"time": 0.5, "value": [0, 0, 0]}]},
      {"target": "Slide", "property": "rotation",
       "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 0.5, "value": [0, 0, 360]}]},
      {"target": "Slide", "property": "scale",
       "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 0.25, "value": [1.2, 1.2, 1.2]},
                {"time": 0.5, "value": [1, 1, 1]}]},
      {"target": "Flash", "property": "active",
       "keys": [{"time": 0, "value": true}, {"time": 0.05, "value": false}]}
    ]}}]}]})";

class Hands {
  public:
    explicit Hands(const std::string& controller) {
        std::string pattern = (fs::temp_directory_path() / "sawline-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir_ = pattern;
        std::string objects;
        for (int i = 0; i < kAnimators; ++i) {
            objects += std::string(i ? "," : "") + R"({"name": "Hand)" + std::to_string(i) +
                       R"(", "components": [{"type": "Animator", "controller": )" + controller +
                       R"(}, {"type": "BenchGun"}], "children": [{"name": "Slide"}, )"
                       R"({"name": "Flash"}]})";
        }
        std::ofstream(dir_ / "scene.json") << R"({"objects": [)" + objects + "]}";
        registerAllComponents(registry_);
        registry_.add<BenchGun>("BenchGun")
            .op("Shoot", &BenchGun::Shoot)
            .op("FireAnimationEvent", &BenchGun::FireAnimationEvent);
        RuntimeConfig config;
        config.contentRoot = SAWLINE_CONTENT_DIR;
        runtime_ = std::make_unique<Runtime>(registry_, config);
        runtime_->loadSceneFile(dir_ / "scene.json");
        for (int i = 0; i < kAnimators; ++i) {
            Object* o = runtime_->scene()->findPath("/Hand" + std::to_string(i));
            animators_.push_back(o->get<Animator>());
            guns_.push_back(o->get<BenchGun>());
        }
    }
    ~Hands() {
        runtime_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    Hands(const Hands&) = delete;
    Hands& operator=(const Hands&) = delete;

    AnimationSystem& animation() { return runtime_->animation(); }
    const std::vector<Animator*>& animators() const { return animators_; }
    long calls() const {
        long n = 0;
        for (const BenchGun* g : guns_)
            n += g->shots + g->effects;
        return n;
    }

  private:
    fs::path dir_;
    Registry registry_;
    std::unique_ptr<Runtime> runtime_;
    std::vector<Animator*> animators_;
    std::vector<BenchGun*> guns_;
};

// Times `frame` then the animation update, counting allocations and event calls.
template <class PerFrame>
void run(benchmark::State& state, Hands& hands, PerFrame frame) {
    for (int i = 0; i < 120; ++i) {  // warm up: states entered, targets resolved
        frame();
        hands.animation().update(kFrame);
    }
    const long callsBefore = hands.calls();
    const std::size_t before = bench::heapAllocations.load();
    for (auto _ : state) {
        frame();
        hands.animation().update(kFrame);
    }
    const std::size_t allocs = bench::heapAllocations.load() - before;
    const auto frames = static_cast<double>(state.iterations());
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / frames;
    state.counters["events_per_frame"] = static_cast<double>(hands.calls() - callsBefore) / frames;
    state.SetItemsProcessed(state.iterations() * kAnimators);
    if (allocs != 0) state.SkipWithError("the animation update allocated on the heap");
}

void Firing(benchmark::State& state) {
    Hands hands("\"animators/gun.json\"");
    const int play = hands.animators().front()->parameterIndex("play");
    const int speed = hands.animators().front()->parameterIndex("speed");
    run(state, hands, [&] {
        for (Animator* a : hands.animators()) {
            a->setBool(play, true);
            a->setFloat(speed, 2.0f);
        }
    });
}
BENCHMARK(Firing)->Unit(benchmark::kMicrosecond);

void Tracks(benchmark::State& state) {
    Hands hands(kTracksController);
    run(state, hands, [] {});
}
BENCHMARK(Tracks)->Unit(benchmark::kMicrosecond);

void Idle(benchmark::State& state) {
    Hands hands("\"animators/gun.json\"");
    run(state, hands, [] {});
}
BENCHMARK(Idle)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sawline

BENCHMARK_MAIN();
