// Steady single-shot firing with a saturated pool: the cost of a frame of the bundled level and
// the heap allocations per shot. Every allocation of the process is counted (this executable
// replaces the global operator new), so a figure of zero covers the whole shooting path: the
// firing clip's event, Shoot, reactivating a pooled saw, its physics body, its withdrawal
// routine and the frame around them.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "platform/animator.h"
#include "platform/input.h"
#include "shooting/object_pool.h"
#include "support/test_world.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t n) { return operator new(n); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace sawline {
namespace {

class Held : public InputSource {
public:
    void sample(Input& input, Runtime&) override { input.setPointerHeld(true); }
};

nlohmann::json loadMainScene() {
    std::ifstream in(test::repositoryContent() / "scenes" / "main.json");
    return nlohmann::json::parse(in);
}

void BM_SteadySingleShotFiring(benchmark::State& state) {
    test::TestWorld world(loadMainScene());
    Held held;
    world.rt().setInputSource(&held);
    world.frames(2);
    world.rt().click("/UI/StartPanel");
    auto* gun = world.get<ObjectPool>("/Carrier/Runner/Character/Hand");
    // Fill the pool: the first saws are new, later ones come back from it.
    world.frames(600);
    long long shots = 0;
    long long allocations = 0;
    for (auto _ : state) {
        std::size_t before = gun->pool().size();
        long long a0 = g_allocations.load();
        world.frames(1);
        allocations += g_allocations.load() - a0;
        // Each reuse takes one saw out; each withdrawal puts one back.
        shots += gun->fireBool ? 1 : 0;
        benchmark::DoNotOptimize(before);
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
    state.counters["pool"] = static_cast<double>(gun->pool().size());
}
BENCHMARK(BM_SteadySingleShotFiring)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sawline

BENCHMARK_MAIN();
