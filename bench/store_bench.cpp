// Latency of the progress store: one set as the game does it during play, a checkpoint at
// scene load, opening at start-up and a read.
//
// The set benchmarks time every set on its own and report its median, 99th percentile and
// worst latency in microseconds (budget during play: median under 200 us, worst under 2 ms).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/store.h"

namespace sawline {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class BenchDir {
  public:
    BenchDir() {
        std::string pattern = (fs::temp_directory_path() / "sawline-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;
    fs::path file() const { return path_ / "progress.db"; }

  private:
    fs::path path_;
};

// Keys like the game's, built before timing so only the store is measured.
std::vector<std::string> makeKeys(std::size_t count, const char* prefix) {
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < count; ++i)
        keys.push_back(prefix + std::to_string(i));
    return keys;
}

void reportLatency(benchmark::State& state, std::vector<double>& micros, const Log& log) {
    if (micros.empty()) return;
    if (log.count() != 0) state.SkipWithError("the store logged a problem");
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["worst_us"] = micros.back();
}

// Sets `keys` in turn, timing each set alone.
template <typename Set>
void timeSets(benchmark::State& state, const std::vector<std::string>& keys, Set set) {
    BenchDir dir;
    Log log;
    auto store = KeyValueStore::open(dir.file(), log);
    if (store->inMemory()) {
        state.SkipWithError("no file store");
        return;
    }
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& key = keys[i % keys.size()];
        auto start = Clock::now();
        set(*store, key, static_cast<int>(i));
        auto end = Clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        ++i;
    }
    reportLatency(state, micros, log);
}

// A handful of progress values changing over and over, as during play.
void BM_StoreSetExistingKey(benchmark::State& state) {
    auto keys = makeKeys(8, "progress_");
    timeSets(state, keys, [](KeyValueStore& s, const std::string& k, int v) { s.setInt(k, v); });
}
BENCHMARK(BM_StoreSetExistingKey)->Iterations(20000)->Unit(benchmark::kMicrosecond);

void BM_StoreSetFloat(benchmark::State& state) {
    auto keys = makeKeys(8, "best_");
    timeSets(state, keys, [](KeyValueStore& s, const std::string& k, int v) {
        s.setFloat(k, static_cast<float>(v) * 0.37f);
    });
}
BENCHMARK(BM_StoreSetFloat)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Every set adds a key, so the table keeps growing.
void BM_StoreSetNewKey(benchmark::State& state) {
    auto keys = makeKeys(20000, "upgrade_level_");
    timeSets(state, keys, [](KeyValueStore& s, const std::string& k, int v) { s.setInt(k, v); });
}
BENCHMARK(BM_StoreSetNewKey)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Folding the write-ahead log of N sets into the database file, as at a scene load.
void BM_StoreCheckpoint(benchmark::State& state) {
    BenchDir dir;
    Log log;
    auto store = KeyValueStore::open(dir.file(), log);
    auto keys = makeKeys(64, "progress_");
    int value = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::int64_t n = 0; n < state.range(0); ++n)
            store->setInt(keys[static_cast<std::size_t>(n) % keys.size()], ++value);
        state.ResumeTiming();
        store->checkpoint();
    }
    if (log.count() != 0) state.SkipWithError("the store logged a problem");
}
BENCHMARK(BM_StoreCheckpoint)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Opening a store of N keys: SQLite set-up, quick_check and loading every value.
void BM_StoreOpen(benchmark::State& state) {
    BenchDir dir;
    Log log;
    {
        auto store = KeyValueStore::open(dir.file(), log);
        for (const auto& key : makeKeys(static_cast<std::size_t>(state.range(0)), "key_"))
            store->setInt(key, 1);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(KeyValueStore::open(dir.file(), log));
    if (log.count() != 0) state.SkipWithError("the store logged a problem");
}
BENCHMARK(BM_StoreOpen)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_StoreGetInt(benchmark::State& state) {
    Log log;
    auto store = KeyValueStore::openInMemory(log);
    auto keys = makeKeys(50, "progress_");
    for (const auto& key : keys)
        store->setInt(key, 3);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(store->getInt(keys[i++ % keys.size()]));
}
BENCHMARK(BM_StoreGetInt);

}  // namespace
}  // namespace sawline

BENCHMARK_MAIN();
