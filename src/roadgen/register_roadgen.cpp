/*
 * Describes the road components to the registry: their fields, the operations callable by name,
 * and a check for each concrete type. The checks test scene data for the conditions the generators
 * rely on, so bad data is reported against a field instead of surfacing during a build. Minimums
 * on fields cover the integer counts, while the check functions cover finite numbers, references
 * and companion components. The runtime tests in the generators remain, since values can still
 * change after loading.
 */
#include <cmath>
#include <string>

#include "platform/mesh_codec.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/renderers.h"
#include "roadgen/auto_path_generator.h"
#include "roadgen/auto_zig_zag_path_generator.h"
#include "roadgen/optional_material.h"
#include "roadgen/road_mesh_creator.h"
#include "roadgen/start_and_finish.h"

namespace sawline {

namespace {

// Rejects NaN and both infinities; zero and negative numbers pass. An infinite pathLenght, for
// example, would spread into the position of every later control point.
void requireFinite(float v, const char* field, const SceneCheck& ctx) {
    if (!std::isfinite(v)) ctx.fail(field, "must be a finite number");
}

// A generator builds on the RoadPath and the RoadMeshCreator of its own object.
void requireRoadParts(const Component& g, const SceneCheck& ctx) {
    // The field name is empty because the fault lies with the object's set of components, not with
    // a value of the generator. Both parts are tested, so an object lacking the two is reported
    // for each.
    if (!g.object().get<RoadPath>())
        ctx.fail("", "the generator's object \"" + g.object().path() + "\" needs a RoadPath");
    if (!g.object().get<RoadMeshCreator>())
        ctx.fail("",
                 "the generator's object \"" + g.object().path() + "\" needs a RoadMeshCreator");
}

// Rebuilds destroy the previous markers: they must not take the generator with them.
void requireSafeMarker(const Ref<Object>& marker, const Component& g, const char* field,
                       const SceneCheck& ctx) {
    // An unset marker passes, and the left operand keeps it from being dereferenced. Parents count
    // as well because destroying one would take the generator's object along.
    if (marker && markerHoldsGenerator(*marker, g))
        ctx.fail(field, "must not be the generator's own object or one of its parents");
}

// Has no test for start and finish templates even when useStartAndFinish is set, because this
// generator's spawn methods are empty and never read them.
void checkAutoPathGenerator(const AutoPathGenerator& g, const SceneCheck& ctx) {
    // Templates skip the whole check, so one may be kept without a RoadPath or RoadMeshCreator.
    if (g.object().isTemplate()) return;
    requireFinite(g.pathLenght, "pathLenght", ctx);
    requireFinite(g.roadWidth, "roadWidth", ctx);
    requireFinite(g.xRandomness, "xRandomness", ctx);
    requireFinite(g.yRandomness, "yRandomness", ctx);
    requireSafeMarker(g.previousStartPrefab, g, "previousStartPrefab", ctx);
    requireSafeMarker(g.previousFinishPrefab, g, "previousFinishPrefab", ctx);
    requireRoadParts(g, ctx);
}

void checkZigZag(const AutoZigZagPathGenerator& g, const SceneCheck& ctx) {
    if (g.object().isTemplate()) return;
    requireFinite(g.pathLenght, "pathLenght", ctx);
    requireFinite(g.roadWidth, "roadWidth", ctx);
    requireFinite(g.cornerAngle, "cornerAngle", ctx);
    requireFinite(g.yRandomness, "yRandomness", ctx);
    requireFinite(g.cornerBewelRadius, "cornerBewelRadius", ctx);
    // Both templates are needed together: SpawnStartAndFinish places neither when one is absent.
    // With useStartAndFinish off, either may stay empty.
    if (g.useStartAndFinish && !g.startPrefab)
        ctx.fail("startPrefab", "useStartAndFinish needs a start template");
    if (g.useStartAndFinish && !g.finishPrefab)
        ctx.fail("finishPrefab", "useStartAndFinish needs a finish template");
    requireSafeMarker(g.previousStartPrefab, g, "previousStartPrefab", ctx);
    requireSafeMarker(g.previousFinishPrefab, g, "previousFinishPrefab", ctx);
    requireRoadParts(g, ctx);
}

// An unset meshHolder is accepted. A child of the road is accepted too; only the road's own object
// and the chain above it are refused.
void checkRoadMeshCreator(const RoadMeshCreator& c, const SceneCheck& ctx) {
    if (c.object().isTemplate()) return;
    requireFinite(c.roadWidth, "roadWidth", ctx);
    requireFinite(c.thickness, "thickness", ctx);
    requireFinite(c.bewelRadius, "bewelRadius", ctx);
    requireFinite(c.bewelHeight, "bewelHeight", ctx);
    // The field is registered below, yet any value that scene data gives it is refused here.
    if (c.mesh) ctx.fail("mesh", "the road mesh is built by the road; leave it out");
    if (const Object* holder = c.meshHolder.get()) {
        if (holder->isTemplate())
            ctx.fail("meshHolder", "must be an object of the scene, not a template");
        if (holder == &c.object() || c.object().isDescendantOf(*holder))
            ctx.fail("meshHolder", "must not be the road's own object or one of its parents");
    }
}

}  // namespace

void registerRoadgen(Registry& r) {
    // GeneratePath is pure virtual here, but a call through its member pointer dispatches
    // virtually and so runs the derived generator's version.
    r.add<PathGeneratorBase>("PathGeneratorBase")
        .field("pathLenght", &PathGeneratorBase::pathLenght)
        .field("startPrefab", &PathGeneratorBase::startPrefab)
        .field("finishPrefab", &PathGeneratorBase::finishPrefab)
        .field("pathCreator", &PathGeneratorBase::pathCreator)
        .op("GeneratePath", &PathGeneratorBase::GeneratePath);
    // Names PathGeneratorBase as its base and lists only what this class adds. The minimum of 1
    // agrees with the test in generatorMesh, which also covers counts set later from code.
    r.add<AutoPathGenerator>("AutoPathGenerator")
        .base<PathGeneratorBase>(r)
        .field("amountOfPoints", &AutoPathGenerator::amountOfPoints, {.min = 1})
        .field("roadWidth", &AutoPathGenerator::roadWidth)
        .field("xRandomness", &AutoPathGenerator::xRandomness)
        .field("yRandomness", &AutoPathGenerator::yRandomness)
        .field("previousStartPrefab", &AutoPathGenerator::previousStartPrefab)
        .field("previousFinishPrefab", &AutoPathGenerator::previousFinishPrefab)
        .field("useStartAndFinish", &AutoPathGenerator::useStartAndFinish)
        .op("UpdateStartAndFinish", &AutoPathGenerator::UpdateStartAndFinish)
        .op("RemovePreviousStartAndFinish", &AutoPathGenerator::RemovePreviousStartAndFinish)
        .check(&checkAutoPathGenerator);
    // This class derives straight from Component, so pathLenght, the two templates and
    // GeneratePath are registered here even though PathGeneratorBase has members of the same
    // names. A resolution of 0 is allowed and leaves the corners without anchors. Any
    // beweledPathPoints given in scene data last only until the first build refills them.
    r.add<AutoZigZagPathGenerator>("AutoZigZagPathGenerator")
        .field("pathLenght", &AutoZigZagPathGenerator::pathLenght)
        .field("amountOfPoints", &AutoZigZagPathGenerator::amountOfPoints, {.min = 1})
        .field("roadWidth", &AutoZigZagPathGenerator::roadWidth)
        .field("cornerAngle", &AutoZigZagPathGenerator::cornerAngle)
        .field("useY", &AutoZigZagPathGenerator::useY)
        .field("yRandomness", &AutoZigZagPathGenerator::yRandomness)
        .field("cornerBewelResolution", &AutoZigZagPathGenerator::cornerBewelResolution, {.min = 0})
        .field("cornerBewelRadius", &AutoZigZagPathGenerator::cornerBewelRadius)
        .field("startPrefab", &AutoZigZagPathGenerator::startPrefab)
        .field("finishPrefab", &AutoZigZagPathGenerator::finishPrefab)
        .field("previousStartPrefab", &AutoZigZagPathGenerator::previousStartPrefab)
        .field("previousFinishPrefab", &AutoZigZagPathGenerator::previousFinishPrefab)
        .field("beweledPathPoints", &AutoZigZagPathGenerator::beweledPathPoints)
        .field("useStartAndFinish", &AutoZigZagPathGenerator::useStartAndFinish)
        .op("GeneratePath", &AutoZigZagPathGenerator::GeneratePath)
        .op("UpdateStartAndFinish", &AutoZigZagPathGenerator::UpdateStartAndFinish)
        .op("RemovePreviousStartAndFinish", &AutoZigZagPathGenerator::RemovePreviousStartAndFinish)
        .check(&checkZigZag);
    // Scene values for roadWidth, flattenSurface and textureTiling hold only until a generator on
    // the same object succeeds, since shapeGeneratedMesh overwrites all three. The remaining
    // fields are left as the scene set them by that step.
    r.add<RoadMeshCreator>("RoadMeshCreator")
        .base<PathSceneTool>(r)
        .field("roadWidth", &RoadMeshCreator::roadWidth)
        .field("thickness", &RoadMeshCreator::thickness)
        .field("flattenSurface", &RoadMeshCreator::flattenSurface)
        .field("bewelSegmentCount", &RoadMeshCreator::bewelSegmentCount, {.min = 1})
        .field("bewelRadius", &RoadMeshCreator::bewelRadius)
        .field("bewelHeight", &RoadMeshCreator::bewelHeight)
        .field("roadMaterial", &RoadMeshCreator::roadMaterial)
        .field("undersideMaterial", &RoadMeshCreator::undersideMaterial)
        .field("bewelMaterial", &RoadMeshCreator::bewelMaterial)
        .field("textureTiling", &RoadMeshCreator::textureTiling)
        .field("meshHolder", &RoadMeshCreator::meshHolder)
        .field("meshFilter", &RoadMeshCreator::meshFilter)
        .field("meshRenderer", &RoadMeshCreator::meshRenderer)
        .field("mesh", &RoadMeshCreator::mesh)
        .check(&checkRoadMeshCreator);
}

}  // namespace sawline
