// The renderer's CPU side per frame, with no GPU: collecting the meshes into instanced batches,
// building the overlay and labels, and the trail and particle geometry, for the bundled level
// (after its start, HUD and gates on screen) and for the stress scene (500 cubes, 50 saws with
// trails). The GPU side is measured by scripts/render_bench.sh through `sawline run --stats`.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/window_game.h"
#include "game/register_game.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "render/draw_list.h"
#include "render/effects_geometry.h"
#include "render/overlay_builder.h"

namespace sawline {
namespace {

// A scene stepped `frames` frames, the start panel clicked on the way when it has one.
struct Played {
    Registry registry;
    std::unique_ptr<Runtime> runtime;

    Played(const std::string& scene, int frames) {
        registerAllComponents(registry);
        RuntimeConfig config;
        config.contentRoot = SAWLINE_CONTENT_DIR;
        runtime = std::make_unique<Runtime>(registry, config);
        runtime->loadScene(scene);
        for (int i = 0; i < frames; ++i) {
            if (i == 5) runtime->click("/UI/StartPanel");
            runtime->frame(1.0f / 60.0f);
        }
    }
    const Scene& scene() const { return *runtime->scene(); }
};

void collectMeshes(benchmark::State& state, const std::string& sceneName) {
    Played played(sceneName, 120);
    DrawList list;
    TextureNames textures;
    KindMemo kinds;
    SceneRenderers renderers;
    for (auto _ : state) {
        renderers.collect(played.scene(), kinds);
        list.build(renderers.meshes, Vec3(0.0f, 10.0f, -10.0f), textures, kinds);
        benchmark::DoNotOptimize(list.instances().data());
    }
    state.counters["instances"] = static_cast<double>(list.instances().size());
    state.counters["batches"] = static_cast<double>(list.batches().size());
}

void buildTheOverlay(benchmark::State& state, const std::string& sceneName) {
    Played played(sceneName, 120);
    std::string error;
    std::unique_ptr<GlyphAtlas> atlas = GlyphAtlas::load(kDefaultFont, error);
    if (!atlas) {
        state.SkipWithError(error.c_str());
        return;
    }
    TextCache cache;
    KindMemo kinds;
    QuadBatch screen, world;
    OverlayCounts counts;
    for (auto _ : state) {
        counts = buildOverlay(played.scene(), *atlas, cache, kinds, screen, world);
        benchmark::DoNotOptimize(screen.vertices().data());
    }
    state.counters["overlay_vertices"] = static_cast<double>(screen.vertices().size());
    state.counters["label_vertices"] = static_cast<double>(world.vertices().size());
    state.counters["texts"] = counts.texts + counts.worldLabels;
}

void buildTheEffects(benchmark::State& state, const std::string& sceneName) {
    Played played(sceneName, 120);
    EffectsGeometry fx;
    KindMemo kinds;
    SceneRenderers renderers;
    for (auto _ : state) {
        renderers.collect(played.scene(), kinds);
        buildEffects(renderers.trails, renderers.particles, Vec3(0.0f, 10.0f, -10.0f),
                     played.runtime->clock().timePrecise(), fx);
        benchmark::DoNotOptimize(fx.ribbons.data());
    }
    state.counters["ribbon_vertices"] = static_cast<double>(fx.ribbons.size());
}

BENCHMARK_CAPTURE(collectMeshes, level, std::string("main"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(collectMeshes, stress, std::string("stress"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildTheOverlay, level, std::string("main"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildTheOverlay, stress, std::string("stress"))->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildTheEffects, stress, std::string("stress"))->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace sawline

BENCHMARK_MAIN();
