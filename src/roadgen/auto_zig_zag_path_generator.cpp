/*
 * Builds a road that alternates between running ahead and stepping aside, with each inner corner
 * replaced by arc points. GeneratePoints makes the corners, PathPointsWithBewel turns them into
 * anchors held in beweledPathPoints, and InitializePath makes the Bezier path from those. The
 * RoadPath is changed only once that path exists, so a rejected set of anchors leaves the old road
 * and its start and finish objects alone. The new pair is placed last because its positions are
 * sampled from the finished road.
 */
#include "roadgen/auto_zig_zag_path_generator.h"

#include <stdexcept>
#include <string>

#include "platform/bezier_path.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "roadgen/corner_arc.h"
#include "roadgen/generator_steps.h"
#include "roadgen/road_mesh_creator.h"
#include "roadgen/start_and_finish.h"

namespace sawline {

namespace {
// Hugs the straight lines between anchors, so the road turns along the arcs only.
constexpr float kAutoControlLength = 0.01f;
constexpr float kNormalsAngle = 90.0f;
constexpr float kMaxAngleError = 45.0f;
}  // namespace

// Each point is an offset from the one before, so random heights accumulate along the road. With 5
// points over 100 units, the stretches are 25 long and run ahead, aside, ahead, aside.
std::vector<Vec3> AutoZigZagPathGenerator::GeneratePoints() {
    const int n = amountOfPoints;
    std::vector<Vec3> points(static_cast<std::size_t>(n), Vec3(0.0f));
    if (n < 2) return points;
    const float step = pathLenght / static_cast<float>(n - 1);
    for (int i = 1; i < n; ++i) {
        Vec3 offset(0.0f);
        if (i % 2 == 1) {
            offset.z = step;
        } else {
            // Maps 0 to -1 and 1 to +1, giving a full stretch to either side.
            int k = random().range(0, 2);  // side before height
            offset.x = step * static_cast<float>(2 * k - 1);
        }
        // Drawn only with useY, so switching it on also changes which sides a given seed produces.
        if (useY) offset.y = random().range(-yRandomness, yRandomness);
        points[static_cast<std::size_t>(i)] = points[static_cast<std::size_t>(i) - 1] + offset;
    }
    return points;
}

// For a corner at (0, 0, 25) turning to +x with the default shape, the arc starts at (0, 0, 20)
// and would reach (5, 0, 25) after the full 90 degrees.
std::vector<Vec3> AutoZigZagPathGenerator::GenerateBewelPoints(Vec3 prevCorner, Vec3 corner,
                                                               Vec3 nextCorner) const {
    return cornerArc(prevCorner, corner, nextCorner,
                     {cornerBewelRadius, cornerBewelResolution, cornerAngle});
}

// Returns the member itself, so the result holds until the next call refills it. Five points at
// resolution 10 give 3 * 10 arc points plus the two ends, 32 anchors. At resolution 0 the corners
// contribute nothing, and a single input point comes out twice, as both front and back.
std::vector<Vec3>& AutoZigZagPathGenerator::PathPointsWithBewel(
    const std::vector<Vec3>& generatedPoints) {
    beweledPathPoints.clear();
    if (generatedPoints.empty()) return beweledPathPoints;
    const std::size_t n = generatedPoints.size();
    beweledPathPoints.push_back(generatedPoints.front());
    for (std::size_t i = 1; i + 1 < n; ++i) {
        std::vector<Vec3> arc =
            GenerateBewelPoints(generatedPoints[i - 1], generatedPoints[i], generatedPoints[i + 1]);
        // The arc's last point, at the full corner angle, is left out.
        if (!arc.empty())
            beweledPathPoints.insert(beweledPathPoints.end(), arc.begin(), arc.end() - 1);
    }
    beweledPathPoints.push_back(generatedPoints.back());
    return beweledPathPoints;
}

bool AutoZigZagPathGenerator::InitializePath() {
    RoadPath* road = object().get<RoadPath>();
    if (!road) {
        log().write("AutoZigZagPathGenerator on " + object().path() +
                    ": GeneratePath needs a RoadPath on this object");
        return false;
    }
    BezierPath bezier;
    try {
        bezier = BezierPath(PathPointsWithBewel(GeneratePoints()), false, PathSpace::xyz);
    } catch (const std::invalid_argument& e) {
        log().write("AutoZigZagPathGenerator on " + object().path() +
                    ": no road built: " + e.what());
        return false;
    }
    road->setBezierPath(std::move(bezier));
    // These settings belong to the path the road now holds, so they must follow setBezierPath.
    road->bezierPath().setGlobalNormalsAngle(kNormalsAngle);
    road->bezierPath().setAutoControlLength(kAutoControlLength);
    road->setMaxAngleError(kMaxAngleError);
    // Must precede the spawn, which overwrites both references and would leave the old pair in the
    // scene. It also clears the pair when useStartAndFinish has been turned off.
    RemovePreviousStartAndFinish();
    if (useStartAndFinish) SpawnStartAndFinish(*road);
    return true;
}

void AutoZigZagPathGenerator::SpawnStartAndFinish(const RoadPath& road) {
    Object* start = startPrefab.get();
    Object* finish = finishPrefab.get();
    if (!start || !finish) {
        log().write("AutoZigZagPathGenerator on " + object().path() +
                    ": useStartAndFinish needs both startPrefab and finishPrefab; none placed");
        return;
    }
    previousStartPrefab = Ref<Object>(scene().instantiate(
        *start, road.pointAtDistance(0.0f), road.rotationAtDistance(0.0f), &object()));
    // The finish goes at the measured length, since sideways stretches, rounded corners and climbs
    // can make it differ from pathLenght.
    const float end = road.length();
    previousFinishPrefab = Ref<Object>(scene().instantiate(
        *finish, road.pointAtDistance(end), road.rotationAtDistance(end), &object()));
    AdjustRotations();
}

void AutoZigZagPathGenerator::GeneratePath() {
    RoadMeshCreator* mesh = generatorMesh(*this, amountOfPoints);
    if (!mesh || !InitializePath()) return;
    shapeGeneratedMesh(*mesh, pathLenght, roadWidth);
}

void AutoZigZagPathGenerator::RemovePreviousStartAndFinish() {
    removeStartAndFinish(*this, previousStartPrefab, previousFinishPrefab);
}

void AutoZigZagPathGenerator::AdjustRotations() {
    levelStartAndFinish(previousStartPrefab, previousFinishPrefab);
}

void AutoZigZagPathGenerator::UpdateStartAndFinish() {
    RoadPath* road = generatorRoadPath(*this, "UpdateStartAndFinish");
    if (!road) return;
    placeStartAndFinish(*road, previousStartPrefab, previousFinishPrefab);
}

}  // namespace sawline
