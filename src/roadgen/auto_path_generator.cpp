/*
 * Builds a Bezier road from random control points and then hands its width and tiling to the mesh
 * creator. GeneratePath fetches the mesh creator first, and InitializePath completes the curve
 * before it touches the RoadPath, so a rejected set of points leaves the previous road in place.
 * Start and finish objects are dealt with after the new path is installed.
 */
#include "roadgen/auto_path_generator.h"

#include <stdexcept>
#include <string>

#include "platform/bezier_path.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/random.h"
#include "platform/registry.h"
#include "roadgen/generator_steps.h"
#include "roadgen/road_mesh_creator.h"
#include "roadgen/start_and_finish.h"

namespace sawline {

namespace {
constexpr float kAutoControlLength = 0.3f;
constexpr float kNormalsAngle = 90.0f;  // normals point right on a level road
}  // namespace

// The first point stays at the origin. With the defaults the step is 100 / 4 = 25, so the points
// lie at z 0, 25, 50, 75 and 100; each offset is from the centre line and does not add up.
std::vector<Vec3> AutoPathGenerator::GeneratePoints() {
    const int n = amountOfPoints;
    std::vector<Vec3> points(static_cast<std::size_t>(n), Vec3(0.0f));
    if (n < 2) return points;
    const float step = pathLenght / static_cast<float>(n - 1);
    for (int i = 1; i < n; ++i) {
        // Two draws per point, sideways first: a seed reproduces the road.
        float x = random().range(-xRandomness, xRandomness);
        float y = random().range(-yRandomness, yRandomness);
        points[static_cast<std::size_t>(i)] = {x, y, step * static_cast<float>(i)};
    }
    return points;
}

bool AutoPathGenerator::InitializePath() {
    RoadPath* road = ownPath("GeneratePath");
    if (!road) return false;
    BezierPath bezier;
    try {
        bezier = BezierPath(GeneratePoints(), false, PathSpace::xyz);
    } catch (const std::invalid_argument& e) {
        log().write("AutoPathGenerator on " + object().path() + ": no road built: " + e.what());
        return false;
    }
    // Set only after the curve was built, so the base class's end lookups read this road.
    pathCreator = Ref<RoadPath>(road);
    road->setBezierPath(std::move(bezier));
    road->bezierPath().setGlobalNormalsAngle(kNormalsAngle);
    road->bezierPath().setAutoControlLength(kAutoControlLength);
    RemovePreviousStartAndFinish();
    if (useStartAndFinish) {
        SpawnStart();
        SpawnFinish();
        AdjustRotations();
    }
    return true;
}

// generatorMesh must run first: it rejects counts below 1, and a negative one would become a huge
// vector size in GeneratePoints.
void AutoPathGenerator::GeneratePath() {
    RoadMeshCreator* mesh = generatorMesh(*this, amountOfPoints);
    if (!mesh || !InitializePath()) return;
    shapeGeneratedMesh(*mesh, pathLenght, roadWidth);
}

void AutoPathGenerator::RemovePreviousStartAndFinish() {
    removeStartAndFinish(*this, previousStartPrefab, previousFinishPrefab);
}

void AutoPathGenerator::AdjustRotations() {
    levelStartAndFinish(previousStartPrefab, previousFinishPrefab);
}

void AutoPathGenerator::UpdateStartAndFinish() {
    RoadPath* road = generatorRoadPath(*this, "UpdateStartAndFinish");
    if (!road) return;
    placeStartAndFinish(*road, previousStartPrefab, previousFinishPrefab);
}

}  // namespace sawline
