#pragma once
// The base of road generators: the road's nominal length, the start and finish templates, the
// road's path, and lookups of the path's two ends.

#include "platform/component.h"
#include "platform/handle.h"
#include "platform/math.h"

namespace sawline {

class Object;
class RoadPath;

class PathGeneratorBase : public Component {
  public:
    float pathLenght = 100.0f;  // z of the last control point
    Ref<Object> startPrefab;
    Ref<Object> finishPrefab;
    Ref<RoadPath> pathCreator;

    // Builds the road.
    virtual void GeneratePath() = 0;
    virtual void SpawnStart() {}
    virtual void SpawnFinish() {}
    // World point and rotation of `pathCreator` at distance 0 and at `pathLenght` (the nominal
    // length, which falls short of the end on a road that bends or climbs). Without a path they
    // log a line and answer the origin and no rotation.
    virtual Vec3 GetStartPoint();
    virtual Quat GetStartRotation();
    virtual Vec3 GetEndPoint();
    virtual Quat GetEndRotation();

  protected:
    // The path, or null after logging which lookup found none.
    const RoadPath* pathFor(const char* lookup);
    // The RoadPath on this object, or null after logging that `step` cannot run without one.
    RoadPath* ownPath(const char* step);
};

}  // namespace sawline
