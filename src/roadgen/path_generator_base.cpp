/*
 * Samples the two ends of the road through pathCreator, with pathFor as the shared null test and
 * log. ownPath looks on this object instead, so a generator can find the path to build on before
 * pathCreator is set.
 */
#include "roadgen/path_generator_base.h"

#include <string>

#include "platform/log.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "roadgen/generator_steps.h"

namespace sawline {

const RoadPath* PathGeneratorBase::pathFor(const char* lookup) {
    if (const RoadPath* p = pathCreator.get()) return p;
    log().write(type().name() + " on " + object().path() + ": " + lookup +
                " needs pathCreator, which is not set");
    return nullptr;
}

RoadPath* PathGeneratorBase::ownPath(const char* step) {
    return generatorRoadPath(*this, step);
}

Vec3 PathGeneratorBase::GetStartPoint() {
    const RoadPath* p = pathFor("GetStartPoint");
    return p ? p->pointAtDistance(0.0f) : Vec3(0.0f);
}

Quat PathGeneratorBase::GetStartRotation() {
    const RoadPath* p = pathFor("GetStartRotation");
    return p ? p->rotationAtDistance(0.0f) : identityQuat();
}

// Reads pathLenght at the time of the call, so changing it after a build moves the sampled point
// without changing the road.
Vec3 PathGeneratorBase::GetEndPoint() {
    const RoadPath* p = pathFor("GetEndPoint");
    return p ? p->pointAtDistance(pathLenght) : Vec3(0.0f);
}

Quat PathGeneratorBase::GetEndRotation() {
    const RoadPath* p = pathFor("GetEndRotation");
    return p ? p->rotationAtDistance(pathLenght) : identityQuat();
}

}  // namespace sawline
