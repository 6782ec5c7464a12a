// Cost of one physics frame with 300 dynamic boxes on a floor among 50 static triggers, against
// Bullet alone stepping the same world, and of a ray cast into that world.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "plain_bullet_heap.h"
#include "platform/colliders.h"
#include "platform/object.h"
#include "platform/physics.h"
#include "platform/register_platform.h"
#include "platform/registry.h"
#include "platform/rigidbody.h"
#include "platform/runtime.h"
#include "platform/scene.h"

namespace {

using namespace sawline;

// A runtime on an empty scene, filled in code: a 40 x 40 floor, 300 boxes dropped in a loose
// 10 x 10 x 3 block (a little rotated, so they tumble), and 50 trigger gates along the floor.
class Heap {
  public:
    Heap() {
        registerPlatformComponents(registry_);
        dir_ = std::filesystem::temp_directory_path() /
               ("sawline-physics-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir_);
        std::ofstream(dir_ / "scene.json") << R"({"objects": []})";
        RuntimeConfig cfg;
        cfg.contentRoot = dir_;
        runtime_ = std::make_unique<Runtime>(registry_, cfg);
        reload();
    }
    ~Heap() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    Heap(const Heap&) = delete;
    Heap& operator=(const Heap&) = delete;

    void reload() {
        runtime_->loadSceneFile(dir_ / "scene.json");
        Scene& scene = *runtime_->scene();
        Object* floor = scene.createObject("Floor");
        floor->add<BoxCollider>()->size = {40, 1, 40};
        for (int i = 0; i < 300; ++i) {
            Object* box = scene.createObject("Box" + std::to_string(i));
            float x = static_cast<float>(i % 10) * 1.3f - 6.0f;
            float z = static_cast<float>((i / 10) % 10) * 1.3f - 6.0f;
            float y = 1.5f + static_cast<float>(i / 100) * 1.4f;
            box->transform().setPosition({x, y, z});
            box->transform().setEulerAngles(
                {static_cast<float>(i % 7) * 5.0f, 0.0f, static_cast<float>(i % 5) * 4.0f});
            box->add<Rigidbody>();
            box->add<BoxCollider>();
        }
        for (int i = 0; i < 50; ++i) {
            Object* gate = scene.createObject("Gate" + std::to_string(i));
            gate->transform().setPosition({static_cast<float>(i % 10) * 3.5f - 16.0f, 1.5f,
                                           static_cast<float>(i / 10) * 7.0f - 16.0f});
            auto* c = gate->add<BoxCollider>();
            c->size = {3, 2, 0.5f};
            c->setTrigger(true);
        }
    }

    PhysicsWorld& physics() { return runtime_->physics(); }

  private:
    Registry registry_;
    std::filesystem::path dir_;
    std::unique_ptr<Runtime> runtime_;
};

// The game's physics against Bullet alone (plain_bullet_heap.h) on the same world. Each
// iteration steps both worlds one frame, timing each, so load on the machine falls on both
// alike; `ratio` is the game's time over Bullet's. Both restart together.
class Race {
  public:
    void restart() {
        heap_.reload();
        plain_.reload();
    }
    void advance(int frames) {
        for (int i = 0; i < frames; ++i) {
            heap_.physics().step(PhysicsWorld::kFixedStep);
            plain_.step();
        }
    }
    void frame() {
        using Clock = std::chrono::steady_clock;
        auto t0 = Clock::now();
        heap_.physics().step(PhysicsWorld::kFixedStep);
        auto t1 = Clock::now();
        plain_.step();
        auto t2 = Clock::now();
        sawline_ += t1 - t0;
        bullet_ += t2 - t1;
    }
    void report(benchmark::State& state) const {
        auto us = [](std::chrono::steady_clock::duration d, double n) {
            return std::chrono::duration<double, std::micro>(d).count() / n;
        };
        double n = static_cast<double>(state.iterations());
        state.counters["sawline_us"] = us(sawline_, n);
        state.counters["bullet_us"] = us(bullet_, n);
        state.counters["ratio"] = us(sawline_, 1.0) / us(bullet_, 1.0);
        state.counters["awake"] = plain_.awakeBodies();
    }

  private:
    Heap heap_;
    bench::PlainBulletHeap plain_;
    std::chrono::steady_clock::duration sawline_{};
    std::chrono::steady_clock::duration bullet_{};
};

// The first four seconds: falling, landing, piling up and settling, restarted as they end.
void physicsSettling(benchmark::State& state) {
    Race race;
    int frame = 0;
    for (auto _ : state) {
        if (frame == 240) {
            race.restart();
            frame = 0;
        }
        race.frame();
        ++frame;
    }
    race.report(state);
}
BENCHMARK(physicsSettling)->Unit(benchmark::kMicrosecond);

// The busiest stretch: the second after the boxes hit the floor and each other.
void physicsImpact(benchmark::State& state) {
    Race race;
    int frame = 0;
    for (auto _ : state) {
        if (frame == 0 || frame == 60) {
            race.restart();
            race.advance(30);
            frame = 0;
        }
        race.frame();
        ++frame;
    }
    race.report(state);
}
BENCHMARK(physicsImpact)->Unit(benchmark::kMicrosecond);

// Once everything is asleep on the floor.
void physicsResting(benchmark::State& state) {
    Race race;
    race.advance(900);
    for (auto _ : state)
        race.frame();
    race.report(state);
}
BENCHMARK(physicsResting)->Unit(benchmark::kMicrosecond);

// Rays across the pile (hits) and over it (misses), as a gun's aim check would cast them.
void raycastIntoHeap(benchmark::State& state) {
    Heap heap;
    for (int i = 0; i < 900; ++i)
        heap.physics().step(PhysicsWorld::kFixedStep);
    const bool hitting = state.range(0) != 0;
    int n = 0;
    for (auto _ : state) {
        float x = static_cast<float>(n % 17) * 0.7f - 6.0f;
        Vec3 origin{x, hitting ? 1.2f : 8.0f, -20.0f};
        auto hit = heap.physics().raycast(origin, {0.0f, 0.0f, 1.0f}, 50.0f);
        benchmark::DoNotOptimize(hit);
        ++n;
    }
}
BENCHMARK(raycastIntoHeap)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
