/*
 * Loads a scene, runs the road generator of one object and describes the road it built as JSON.
 * The component values are dumped before generation, so that afterwards the changed ones can be
 * told apart. On request the built mesh is exported as OBJ, and then the changed fields are
 * written back into the scene file. Failures travel as an exit code and one line of text in the
 * result, which the command's entry point prints to stderr.
 */
#include "app/roadgen_tool.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>

#include "app/json_edit.h"
#include "app/road_export.h"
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

// A reference that points to no object is reported as null, so the key stays present in the
// report.
json objectPose(const Ref<Object>& ref) {
    const Object* o = ref.get();
    if (!o) return nullptr;
    json out = pose(o->transform().position(), o->transform().rotation());
    out["path"] = o->path();
    return out;
}

// Gives null when the creator holds no mesh. A missing holder makes the holder field null, and
// convexCollider is then false, as it is for a holder without a MeshCollider.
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

// Every float of a dumped value in its shortest form, so values compare as the file has them.
json shortest(const json& v) {
    // A float such as 0.1f widened to double is 0.10000000149011612, which would never equal the
    // 0.1 that shortestNumber produces. Both sides of the comparison in writeBack need the same
    // form. Arrays are handled element by element, at any depth; JSON objects are returned as they
    // are.
    if (v.is_number_float()) return shortestNumber(v.get<float>());
    if (v.is_array()) {
        json out = json::array();
        for (const json& e : v)
            out.push_back(shortest(e));
        return out;
    }
    return v;
}

// A name such as "main" stands for scenes/main.json under the content root, while a path ending in
// .json is used directly. buildRoad decides by the same extension when it loads, so the two tests
// have to stay alike.
std::filesystem::path sceneFile(const RoadgenOptions& o) {
    std::filesystem::path file(o.scene);
    if (file.extension() == ".json") return file;
    return o.contentRoot / "scenes" / (o.scene + ".json");
}

// The fields of the path and the mesh settings that the build changed, written back into the
// scene file. Returns the names written, or throws std::runtime_error with one line.
json writeBack(const RoadgenOptions& o, const json& pathBefore, const json& pathAfter,
               const json& meshBefore, const json& meshAfter) {
    const std::filesystem::path file = sceneFile(o);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the scene file " + file.string());
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // The parsed copy serves to find the pointers; the edits are applied to the original text.
    const json scene = json::parse(text);
    std::vector<JsonEdit> edits;
    json names = json::array();
    // Goes through the fields of the after side only, so a field missing there is never written.
    // One missing from the before side counts as changed. If roadWidth differs, the edit goes to
    // the component's pointer plus "/roadWidth" and the reported name is
    // "RoadMeshCreator.roadWidth".
    auto collect = [&](const char* type, const json& before, const json& after) {
        std::string pointer;
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (before.contains(it.key()) && shortest(before[it.key()]) == *it) continue;
            // Looked up at the first changed field and then reused. An object that comes from a
            // template therefore causes an error only when there is something to write to it.
            if (pointer.empty()) pointer = componentPointer(scene, o.object, type);
            edits.push_back({pointer + "/" + it.key(), *it});
            names.push_back(std::string(type) + "." + it.key());
        }
    };
    collect("RoadPath", pathBefore, pathAfter);
    collect("RoadMeshCreator", meshBefore, meshAfter);
    // With nothing changed the file is not touched at all, and the empty list says so.
    if (edits.empty()) return names;
    const std::string edited = editJsonText(text, edits);
    // A new file beside the old one, then a rename: a failed write leaves the scene as it was.
    std::filesystem::path temp = file;
    temp += ".roadgen-tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << edited;
        if (!out) throw std::runtime_error("cannot write " + temp.string());
    }
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    if (ec) {
        // The temporary file is removed so that a failed replacement leaves no stray file beside
        // the scene.
        std::filesystem::remove(temp, ec);
        throw std::runtime_error("cannot replace the scene file " + file.string());
    }
    return names;
}

}  // namespace

// Runs in fixed stages: check the options, load, pick the generator, dump, build, report, export,
// write back. Each stage returns through fail, and the report is moved into the result only at the
// very end, so a failed result carries none.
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
    // The component types have to be registered before the runtime loads a scene that uses them.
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
    // Without a generator option the zigzag generator wins if the object has one, and the random
    // one is the fallback. A generator named in the options must be present on the object; the
    // other kind is not taken in its place.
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

    // Both dumps must be taken before GeneratePath runs, because writeBack compares against them
    // to find what the build changed.
    const json pathBefore = dumpComponent(*path);
    const json meshBefore = dumpComponent(*creator);
    std::vector<std::string> lines;
    {
        // The capture covers just the two calls below, so messages from loading the scene stay out
        // of the report's log. The lines are copied out before the capture ends with the block.
        LogCapture capture(runtime.log());
        std::string error;
        // The path comes first, so that the mesh update starts from the new path. The || skips the
        // update when the generator fails, and error then still holds the generator's message.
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
    // The count has to be read before the next line, which moves the anchors away.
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

    // The export comes before the scene is written, so a failed export returns with the scene file
    // unchanged.
    if (!options.obj.empty()) {
        const Object* holder = creator->meshHolder.get();
        const Mesh* mesh = creator->mesh.get();
        if (!holder || !mesh) return fail(options.object + " built no mesh to export");
        std::string error;
        // The mesh is placed with the transform of its holder, which can differ from that of the
        // road object named in the options.
        if (!writeObj(options.obj, *mesh, holder->transform(), creator->meshRenderer.get(), error))
            return fail(error);
        report["obj"] = {{"file", options.obj.string()},
                         {"vertices", mesh->vertices().size()},
                         {"triangles", mesh->triangleCount()},
                         {"groups", mesh->submeshCount()}};
    }
    if (options.write) {
        const BezierPath& bezier = path->bezierPath();
        // The anchors are collected afresh because the earlier list was moved into the report and
        // holds unshortened floats. The shortened form matches what shortest() makes of the old
        // values and keeps the scene file readable.
        json built = json::array();
        for (const Vec3& a : bezier.anchors())
            built.push_back({shortestNumber(a.x), shortestNumber(a.y), shortestNumber(a.z)});
        const json pathAfter = {{"anchors", built},
                                {"closed", bezier.isClosed()},
                                {"space", Codec<PathSpace>::dump(bezier.space())},
                                {"autoControlLength", shortestNumber(bezier.autoControlLength())},
                                {"globalNormalsAngle", shortestNumber(bezier.globalNormalsAngle())},
                                {"maxAngleError", shortestNumber(path->maxAngleError)}};
        const json meshAfter = {{"roadWidth", shortestNumber(creator->roadWidth)},
                                {"flattenSurface", creator->flattenSurface},
                                {"textureTiling", shortestNumber(creator->textureTiling)}};
        try {
            json written = writeBack(options, pathBefore, pathAfter, meshBefore, meshAfter);
            report["written"] = {{"file", sceneFile(options).string()}, {"fields", written}};
        } catch (const std::exception& e) {
            return fail(e.what());
        }
    }
    result.report = std::move(report);
    return result;
}

// stdout receives nothing but the JSON, so it can be piped on; after a failure it stays empty.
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
