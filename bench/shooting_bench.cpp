// The shooting path and the cost of a frame of play.
//
// Every allocation of the process is counted (this executable replaces the global operator
// new). BM_SteadySingleShotFiring fires single shots on an open road with a saturated pool:
// the firing clip's event, Shoot, reactivating the oldest pooled saw, its physics body, its
// withdrawal routine and the frame around them; the budget is no allocation at all.
// BM_BundledLevelFrame plays the bundled level with the screen held (the gun firing, saws
// hitting gates): the budget is at least 3,000 frames per second on one core.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <new>

#include "allocation_count.h"
#include "platform/input.h"
#include "platform/object.h"
#include "shooting/object_pool.h"
#include "support/run_scene.h"
#include "support/test_world.h"

namespace sawline {
namespace {

class Held : public InputSource {
  public:
    void sample(Input& input, Runtime&) override { input.setPointerHeld(true); }
};

void BM_SteadySingleShotFiring(benchmark::State& state) {
    test::RunScene run;
    run.gameController["range"] = 20;  // a second of flight: six or seven saws in the air
    test::TestWorld world(run.build());
    Held held;
    world.rt().setInputSource(&held);
    world.frames(2);
    world.rt().click("/UI/StartPanel");
    auto* gun = world.get<ObjectPool>("/Carrier/Runner/Character/Hand");
    world.frames(600);  // the first saws are new; from here every shot reuses one
    long long shots = 0;
    long long allocations = 0;
    for (auto _ : state) {
        const Object* oldest = gun->pool().empty() ? nullptr : gun->pool().front().get();
        long long a0 = bench::heapAllocations.load();
        world.frames(1);
        allocations += bench::heapAllocations.load() - a0;
        // A reuse takes the oldest saw out of the front; withdrawals join at the back.
        if (!gun->pool().empty() && gun->pool().front().get() != oldest) ++shots;
    }
    state.counters["shots"] = static_cast<double>(shots);
    state.counters["allocs_per_shot"] =
        shots ? static_cast<double>(allocations) / static_cast<double>(shots) : 0.0;
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SteadySingleShotFiring)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_BundledLevelFrame(benchmark::State& state) {
    std::ifstream in(test::repositoryContent() / "scenes" / "main.json");
    test::TestWorld world(nlohmann::json::parse(in));
    Held held;
    world.rt().setInputSource(&held);
    world.frames(2);
    world.rt().click("/UI/StartPanel");
    long long allocations = 0;
    for (auto _ : state) {
        long long a0 = bench::heapAllocations.load();
        world.frames(1);
        allocations += bench::heapAllocations.load() - a0;
    }
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocations), benchmark::Counter::kAvgIterations);
}
// The level from the start tap to the finish gate: about 2,600 frames.
BENCHMARK(BM_BundledLevelFrame)->Iterations(2600)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sawline

BENCHMARK_MAIN();
