#pragma once
// A road of right-angled zig-zags (ahead, to a random side, ahead, ...) of equal stretches,
// each corner rounded off by a sampled circular arc, with optional random height changes and
// start and finish objects made from templates.

#include <vector>

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class Object;
class RoadPath;

class AutoZigZagPathGenerator : public Component {
  public:
    float pathLenght = 100.0f;  // stretch = pathLenght / (amountOfPoints - 1)
    int amountOfPoints = 5;     // zig-zag corners, the start and end points included
    float roadWidth = 3.0f;     // half-width handed to the road mesh
    float cornerAngle = 90.0f;  // degrees swept by each corner arc
    bool useY = false;          // random height change at every point
    float yRandomness = 0.0f;
    int cornerBewelResolution = 10;  // arc points each corner contributes
    float cornerBewelRadius = 5.0f;
    Ref<Object> startPrefab;
    Ref<Object> finishPrefab;
    Ref<Object> previousStartPrefab;
    Ref<Object> previousFinishPrefab;
    // The anchors of the latest build; cleared and refilled by every build (the road's Bezier
    // path keeps its own copy).
    std::vector<Vec3> beweledPathPoints;
    bool useStartAndFinish = false;

    // Builds a new path on this object's RoadPath (and, with useStartAndFinish, a fresh start
    // and finish pair), and the mesh settings of its RoadMeshCreator.
    void GeneratePath();
    void UpdateStartAndFinish();
    void RemovePreviousStartAndFinish();

  private:
    bool InitializePath();
    std::vector<Vec3> GeneratePoints();
    std::vector<Vec3>& PathPointsWithBewel(const std::vector<Vec3>& generatedPoints);
    std::vector<Vec3> GenerateBewelPoints(Vec3 prevCorner, Vec3 corner, Vec3 nextCorner) const;
    void AdjustRotations();
    void SpawnStartAndFinish(const RoadPath& road);
};

}  // namespace sawline
