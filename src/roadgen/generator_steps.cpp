/*
 * Holds the lookups and mesh settings that the generators share, so that each failure is logged in
 * one format: generator type, object path, reason. The lookups answer null on failure, and callers
 * stop there.
 */
#include "roadgen/generator_steps.h"

#include <string>

#include "platform/component.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "roadgen/road_mesh_creator.h"

namespace sawline {

namespace {

void complain(const Component& generator, const std::string& what) {
    generator.runtime().log().write(generator.type().name() + " on " + generator.object().path() +
                                    ": " + what);
}

}  // namespace

RoadPath* generatorRoadPath(const Component& generator, const char* step) {
    if (RoadPath* p = generator.object().get<RoadPath>()) return p;
    complain(generator, std::string(step) + " needs a RoadPath on this object");
    return nullptr;
}

// Tests run in order and stop at the first failure, so one call logs at most one line. A count of
// 1 passes.
RoadMeshCreator* generatorMesh(const Component& generator, int amountOfPoints) {
    RoadMeshCreator* mesh = generator.object().get<RoadMeshCreator>();
    if (!mesh) {
        complain(generator, "GeneratePath needs a RoadMeshCreator on this object");
        return nullptr;
    }
    if (amountOfPoints < 1) {
        complain(generator,
                 "amountOfPoints must be at least 1, is " + std::to_string(amountOfPoints));
        return nullptr;
    }
    return mesh;
}

// Only sets fields and starts no rebuild. Both generators pass pathLenght as `tiling`, so a
// 100-unit road repeats its texture 100 times.
void shapeGeneratedMesh(RoadMeshCreator& mesh, float tiling, float roadWidth) {
    mesh.flattenSurface = true;
    mesh.textureTiling = tiling;
    mesh.roadWidth = roadWidth;
}

}  // namespace sawline
