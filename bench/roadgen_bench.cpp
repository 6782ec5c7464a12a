// Cost of building a zig-zag road and its mesh, as a level tool or a scene load does: the
// generator's path and start and finish objects, then the mesh rebuild (vertex path sampling,
// vertices, indices, normals, bounds and the convex collider's hull at the next step).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "game/register_game.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "roadgen/road_mesh_creator.h"

namespace {

using nlohmann::json;
using namespace sawline;

// A runtime with one road: RoadPath, RoadMeshCreator and the zig-zag generator with start and
// finish templates.
class RoadWorld {
  public:
    explicit RoadWorld(int points) {
        registerAllComponents(registry_);
        dir_ = std::filesystem::temp_directory_path() /
               ("sawline-roadgen-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        json zigZag = {{"type", "AutoZigZagPathGenerator"},
                       {"useStartAndFinish", true},
                       {"startPrefab", "templates/road_start.json"},
                       {"finishPrefab", "templates/road_finish.json"}};
        if (points > 0) {
            zigZag["amountOfPoints"] = points;
            zigZag["pathLenght"] = 25.0f * static_cast<float>(points - 1);
        }
        json scene = {{"objects",
                       {{{"name", "Road"},
                         {"components",
                          {{{"type", "RoadPath"}, {"anchors", {{0, 0, 0}, {0, 0, 1}}}},
                           {{"type", "RoadMeshCreator"}, {"pathCreator", "/Road#RoadPath"}},
                           zigZag}}}}}};
        std::ofstream(dir_ / "road.json") << scene.dump();
        RuntimeConfig cfg;
        cfg.contentRoot = SAWLINE_CONTENT_DIR;
        runtime_ = std::make_unique<Runtime>(registry_, cfg);
        runtime_->loadSceneFile(dir_ / "road.json");
    }
    ~RoadWorld() {
        runtime_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void build() {
        generate();
        rebuildMesh();
    }
    void generate() { runtime_->invoke("/Road", "AutoZigZagPathGenerator", "GeneratePath", {}); }
    void rebuildMesh() { runtime_->invoke("/Road", "RoadMeshCreator", "TriggerUpdate", {}); }
    // Samples the vertex path of the latest build.
    void sample() const { runtime_->scene()->findPath("/Road")->get<RoadPath>()->path(); }
    // One frame: the convex collider rebuilds its hull from the new mesh.
    void step() { runtime_->frame(1.0f / 60.0f); }
    const Mesh& mesh() const {
        return *runtime_->scene()->findPath("/Road")->get<RoadMeshCreator>()->mesh;
    }
    std::size_t pathPoints() const {
        return runtime_->scene()->findPath("/Road")->get<RoadPath>()->path().numPoints();
    }

  private:
    Registry registry_;
    std::filesystem::path dir_;
    std::unique_ptr<Runtime> runtime_;
};

void report(benchmark::State& state, const RoadWorld& world) {
    state.counters["pathPoints"] = static_cast<double>(world.pathPoints());
    state.counters["vertices"] = static_cast<double>(world.mesh().vertices().size());
    state.counters["triangles"] = static_cast<double>(world.mesh().triangleCount());
}

// Generation and mesh: state.range(0) corners (0: the defaults, five).
void zigZagRoad(benchmark::State& state) {
    RoadWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state)
        world.build();
    report(state, world);
}
BENCHMARK(zigZagRoad)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// The parts: the generator with the vertex path sampled (anchors, Bezier path, start and
// finish objects), and the mesh rebuild alone on an unchanged path.
void zigZagPathOnly(benchmark::State& state) {
    RoadWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.generate();
        world.sample();
    }
    world.rebuildMesh();
    report(state, world);
}
BENCHMARK(zigZagPathOnly)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

void roadMeshOnly(benchmark::State& state) {
    RoadWorld world(static_cast<int>(state.range(0)));
    world.build();
    for (auto _ : state)
        world.rebuildMesh();
    report(state, world);
}
BENCHMARK(roadMeshOnly)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

// The same with the frame that follows, in which the collider's hull is rebuilt.
void zigZagRoadWithCollider(benchmark::State& state) {
    RoadWorld world(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        world.build();
        world.step();
    }
    report(state, world);
}
BENCHMARK(zigZagRoadWithCollider)->Arg(0)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
