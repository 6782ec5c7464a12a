#include "app/roadgen_tool.h"

#include <iostream>
#include <string_view>

#include "game/register_game.h"
#include "platform/colliders.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/registry.h"
#include "platform/renderers.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scenedata.h"
#include "roadgen/auto_path_generator.h"
#include "roadgen/auto_zig_zag_path_generator.h"
#include "roadgen/road_mesh_creator.h"

namespace sawline {

using nlohmann::json;

namespace {

json vec(Vec3 v) {
    return json::array({v.x, v.y, v.z});
}

json pose(Vec3 position, Quat rotation) {
    return {{"position", vec(position)}, {"rotation", vec(toEuler(rotation))}};
}

json objectPose(const Ref<Object>& ref) {
    const Object* o = ref.get();
    if (!o) return nullptr;
    json out = pose(o->transform().position(), o->transform().rotation());
    out["path"] = o->path();
    return out;
}

json meshReport(const RoadMeshCreator& creator) {
    const Mesh* mesh = creator.mesh.get();
    if (!mesh) return nullptr;
    json subs = json::array();
    const MeshRenderer* renderer = creator.meshRenderer.get();
    for (int i = 0; i < mesh->submeshCount(); ++i) {
        json s = {{"indices", mesh->triangles(i).size()}};
        if (renderer && !renderer->materials.empty()) s["material"] = renderer->materialFor(i).name;
        subs.push_back(std::move(s));
    }
    const Object* holder = creator.meshHolder.get();
    return {{"holder", holder ? json(holder->path()) : json(nullptr)},
            {"vertices", mesh->vertices().size()},
            {"triangles", mesh->triangleCount()},
            {"submeshes", std::move(subs)},
            {"bounds", {{"min", vec(mesh->bounds().min())}, {"max", vec(mesh->bounds().max())}}},
            {"convexCollider",
             holder && holder->get<MeshCollider>() && holder->get<MeshCollider>()->convex}};
}

}  // namespace

RoadgenResult buildRoad(const RoadgenOptions& options) {
    RoadgenResult result;
    auto fail = [&](std::string msg) {
        result.exitCode = 1;
        result.error = std::move(msg);
        return result;
    };
    if (!options.generator.empty() && options.generator != "zigzag" &&
        options.generator != "random")
        return fail("--generator must be zigzag or random, not \"" + options.generator + "\"");
    if (options.object.empty()) return fail("--object must name the road object, such as /Road");

    Registry registry;
    registerAllComponents(registry);
    RuntimeConfig config;
    config.contentRoot = options.contentRoot;
    config.seed = options.seed;
    Runtime runtime(registry, config);
    try {
        std::filesystem::path file(options.scene);
        if (file.extension() == ".json") {
            runtime.loadSceneFile(file);
        } else {
            runtime.loadScene(options.scene);
        }
    } catch (const LoadError& e) {
        return fail(e.what());
    }

    Scene& scene = *runtime.scene();
    Object* road = scene.findPath(options.object);
    if (!road) return fail("scene " + scene.name() + " has no object " + options.object);
    auto* zigZag = road->get<AutoZigZagPathGenerator>();
    auto* randomRoad = road->get<AutoPathGenerator>();
    auto* creator = road->get<RoadMeshCreator>();
    RoadPath* path = road->get<RoadPath>();
    std::string_view type;
    if (options.generator == "zigzag" || (options.generator.empty() && zigZag)) {
        if (!zigZag) return fail(options.object + " has no AutoZigZagPathGenerator");
        type = "AutoZigZagPathGenerator";
    } else {
        if (!randomRoad)
            return fail(options.object + " has no " +
                        (options.generator.empty() ? "road generator" : "AutoPathGenerator"));
        type = "AutoPathGenerator";
    }
    // Generators are checked at load to sit beside a RoadPath and a RoadMeshCreator.
    if (!creator || !path) return fail(options.object + " needs a RoadPath and a RoadMeshCreator");

    std::vector<std::string> lines;
    {
        LogCapture capture(runtime.log());
        std::string error;
        if (!runtime.invoke(options.object, type, "GeneratePath", {}, &error) ||
            !runtime.invoke(options.object, "RoadMeshCreator", "TriggerUpdate", {}, &error))
            return fail(error);
        lines = capture.lines();
    }

    json anchors = json::array();
    for (const Vec3& a : path->bezierPath().anchors())
        anchors.push_back(vec(a));
    const float length = path->length();
    const Ref<Object>& start =
        zigZag ? zigZag->previousStartPrefab : randomRoad->previousStartPrefab;
    const Ref<Object>& finish =
        zigZag ? zigZag->previousFinishPrefab : randomRoad->previousFinishPrefab;
    json report;
    report["scene"] = scene.name();
    report["object"] = options.object;
    report["generator"] = type;
    report["seed"] = options.seed;
    report["anchorCount"] = anchors.size();
    report["anchors"] = std::move(anchors);
    report["vertexPath"] = {{"points", path->path().numPoints()},
                            {"length", length},
                            {"closed", path->path().isClosed()}};
    report["start"] = pose(path->pointAtDistance(0.0f), path->rotationAtDistance(0.0f));
    report["finish"] = pose(path->pointAtDistance(length), path->rotationAtDistance(length));
    report["startObject"] = objectPose(start);
    report["finishObject"] = objectPose(finish);
    report["mesh"] = meshReport(*creator);
    report["log"] = lines;
    result.report = std::move(report);
    return result;
}

int runRoadgenTool(const RoadgenOptions& options) {
    RoadgenResult result = buildRoad(options);
    if (result.exitCode != 0) {
        std::cerr << "sawline roadgen: " << result.error << "\n";
        return result.exitCode;
    }
    std::cout << result.report.dump(2) << "\n";
    return 0;
}

}  // namespace sawline
