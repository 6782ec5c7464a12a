// Cost of sampling a road's vertex path and of the per-frame queries a follower makes.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/vertex_path.h"

namespace {

using sawline::BezierPath;
using sawline::Vec3;
using sawline::VertexPath;

// A winding, hilly 32-anchor road about 620 units long, rolled so its normals point right.
BezierPath makeRoad() {
    std::vector<Vec3> anchors;
    for (int i = 0; i < 32; ++i) {
        float f = static_cast<float>(i);
        anchors.push_back({12.0f * std::sin(0.5f * f), 3.0f * std::sin(0.23f * f), 20.0f * f});
    }
    BezierPath road(anchors);
    road.setGlobalNormalsAngle(90.0f);
    return road;
}

void buildVertexPath(benchmark::State& state, float maxAngleError) {
    const BezierPath road = makeRoad();
    std::size_t points = 0;
    for (auto _ : state) {
        VertexPath path(road, maxAngleError);
        points = path.numPoints();
        benchmark::DoNotOptimize(path.length());
    }
    state.counters["vertices"] = static_cast<double>(points);
}
BENCHMARK_CAPTURE(buildVertexPath, maxAngle0_3, 0.3f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(buildVertexPath, maxAngle45, 45.0f)->Unit(benchmark::kMicrosecond);

// 1,000 point + rotation queries spread over the road, as followers make them each frame.
void pointAndRotationQueries(benchmark::State& state, float maxAngleError) {
    const VertexPath path(makeRoad(), maxAngleError);
    const float step = path.length() * 0.618034f;
    for (auto _ : state) {
        float d = 0.0f;
        for (int i = 0; i < 1000; ++i) {
            d = std::fmod(d + step, path.length());
            benchmark::DoNotOptimize(path.pointAtDistance(d));
            benchmark::DoNotOptimize(path.rotationAtDistance(d));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK_CAPTURE(pointAndRotationQueries, maxAngle0_3, 0.3f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(pointAndRotationQueries, maxAngle45, 45.0f)->Unit(benchmark::kMicrosecond);

// 100 nearest-point queries: linear in the vertex count.
void closestDistanceQueries(benchmark::State& state, float maxAngleError) {
    const VertexPath path(makeRoad(), maxAngleError);
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) {
            Vec3 p = path.pointAtDistance(path.length() * static_cast<float>(i) / 100.0f);
            benchmark::DoNotOptimize(path.closestDistanceAlongPath(p + Vec3{1.0f, 0.5f, 0.0f}));
        }
    }
    state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK_CAPTURE(closestDistanceQueries, maxAngle0_3, 0.3f)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(closestDistanceQueries, maxAngle45, 45.0f)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
