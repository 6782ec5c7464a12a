#pragma once
// A road through evenly spaced control points along +z, each offset sideways and in height at
// random around the centre line.

#include <vector>

#include "platform/handle.h"
#include "platform/math.h"
#include "roadgen/path_generator_base.h"

namespace sawline {

class AutoPathGenerator : public PathGeneratorBase {
  public:
    int amountOfPoints = 5;  // control points, the start point included
    float roadWidth = 3.0f;  // half-width handed to the road mesh
    float xRandomness = 0.0f;
    float yRandomness = 0.0f;
    // The start and finish objects currently placed; only scene data supplies them, since this
    // generator spawns none.
    Ref<Object> previousStartPrefab;
    Ref<Object> previousFinishPrefab;
    bool useStartAndFinish = false;

    // Builds a new path on this object's RoadPath and the mesh settings of its RoadMeshCreator
    // (which take effect at the next mesh rebuild).
    void GeneratePath() override;
    // Moves the start and finish objects onto the two ends of the current path.
    void UpdateStartAndFinish();
    // Destroys the start and finish objects when both exist.
    void RemovePreviousStartAndFinish();
    void SpawnStart() override {}
    void SpawnFinish() override {}

  private:
    bool InitializePath();
    std::vector<Vec3> GeneratePoints();
    void AdjustRotations();
};

}  // namespace sawline
