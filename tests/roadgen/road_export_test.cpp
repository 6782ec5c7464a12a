// Taking a built road out: the OBJ export reloads with the mesh's counts, and the write-back
// changes only the path and mesh settings in the scene file.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "app/roadgen_tool.h"
#include "platform/path.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A copy of the demo scene in a content folder of its own, so it can be written.
struct DemoCopy {
    // Must stay declared before the scene path, whose initializer uses it: members are initialized
    // in declaration order.
    test::TempDir dir;
    fs::path scene = dir / "scenes" / "roadgen_demo.json";
    // Copies the whole content folder, so files the scene refers to by relative path are found in
    // the copy as well.
    DemoCopy() { fs::copy(test::repositoryContent(), dir.path(), fs::copy_options::recursive); }
    // The seed is fixed so that two builds with these options give the same road, which the
    // repeated write below relies on. Each test then sets its own output.
    RoadgenOptions options() const {
        RoadgenOptions o;
        o.contentRoot = dir.path();
        o.scene = "roadgen_demo";
        o.object = "/Road";
        o.seed = 3;
        return o;
    }
};

// What the reader counts in an OBJ file. The groups list keeps file order, which the map by name
// does not; a group without faces is in the list but has no map entry.
struct Obj {
    std::size_t vertices = 0, uvs = 0, normals = 0, triangles = 0;
    std::map<std::string, std::size_t> groupTriangles;
    std::vector<std::string> groups;
    Vec3 firstVertex{0.0f};
};

Obj readObj(const fs::path& file) {
    Obj obj;
    std::ifstream in(file);
    // The group outlives a single line: a face belongs to the last "g" line read before it.
    std::string line, group;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string tag;
        words >> tag;
        if (tag == "v") {
            // The post-increment makes this true for the first vertex alone; later ones are
            // counted without reading their coordinates.
            if (obj.vertices++ == 0)
                words >> obj.firstVertex.x >> obj.firstVertex.y >> obj.firstVertex.z;
        } else if (tag == "vt") {
            ++obj.uvs;
        } else if (tag == "vn") {
            ++obj.normals;
        } else if (tag == "g") {
            words >> group;
            obj.groups.push_back(group);
        } else if (tag == "f") {
            std::size_t corners = 0;
            std::string corner;
            while (words >> corner) {
                // Takes the position index from a corner: "12/12/12" gives 12. Without a slash,
                // find returns npos and the whole word is used.
                const long index = std::stol(corner.substr(0, corner.find('/')));
                EXPECT_GE(index, 1);
                // OBJ indices start at 1 and are checked against the vertices read so far, so a
                // face must come after the vertices it uses.
                EXPECT_LE(static_cast<std::size_t>(index), obj.vertices);
                ++corners;
            }
            EXPECT_EQ(corners, 3u) << line;
            ++obj.triangles;
            ++obj.groupTriangles[group];
        }
    }
    return obj;
}

TEST(RoadExport, TheObjReloadsWithTheMeshsVerticesTrianglesAndSubMeshes) {
    DemoCopy demo;
    RoadgenOptions o = demo.options();
    o.obj = demo.dir / "road.obj";
    RoadgenResult r = buildRoad(o);
    // Stops here on failure, since the checks below read the report and the exported file.
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const json& mesh = r.report["mesh"];
    const Obj obj = readObj(o.obj);
    EXPECT_EQ(obj.vertices, mesh["vertices"].get<std::size_t>());
    EXPECT_EQ(obj.uvs, obj.vertices);
    EXPECT_EQ(obj.normals, obj.vertices);
    EXPECT_EQ(obj.triangles, mesh["triangles"].get<std::size_t>());
    // The order matters: position s in this list is also the sub-mesh index in the loop below,
    // where triangles times 3 must equal that sub-mesh's index count.
    EXPECT_EQ(obj.groups,
              (std::vector<std::string>{"surface", "underside", "walls", "kerbRight", "kerbLeft"}));
    for (std::size_t s = 0; s < obj.groups.size(); ++s)
        EXPECT_EQ(obj.groupTriangles.at(obj.groups[s]) * 3,
                  mesh["submeshes"][s]["indices"].get<std::size_t>());
    EXPECT_EQ(r.report["obj"]["triangles"], mesh["triangles"]);
    // The road's first point sits at its start; x is mirrored for a right-handed tool.
    const json start = r.report["start"]["position"];
    // The first vertex is an edge of the road and not its centre, so z is the coordinate compared.
    EXPECT_NEAR(obj.firstVertex.z, start[2].get<float>(), 0.01f);
    const std::string mtl = test::readFile(demo.dir / "road.mtl");
    // The search text spans two lines, so the colour has to follow directly after the material's
    // name.
    EXPECT_NE(mtl.find("newmtl Road\nKd 1 1 1"), std::string::npos) << mtl;
    EXPECT_NE(mtl.find("newmtl Kerb\nKd 0.9 0.2 0.2"), std::string::npos) << mtl;
}

TEST(RoadExport, WriteChangesOnlyThePathAndMeshSettingsAndTheRoadLoadsAsBuilt) {
    DemoCopy demo;
    const std::string before = test::readFile(demo.scene);
    RoadgenOptions o = demo.options();
    o.write = true;
    RoadgenResult r = buildRoad(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    // Arrays compare in order, so this fixes the order of the reported fields as well as their
    // names.
    EXPECT_EQ(r.report["written"]["fields"],
              json({"RoadPath.anchors", "RoadPath.autoControlLength", "RoadPath.maxAngleError",
                    "RoadMeshCreator.flattenSurface", "RoadMeshCreator.roadWidth",
                    "RoadMeshCreator.textureTiling"}));
    const std::string after = test::readFile(demo.scene);

    // Outside the road object's component list the text is as it was, byte for byte.
    const std::size_t head = before.find("\"type\": \"RoadPath\"");
    const std::size_t tail = before.find("\"name\": \"Hills\"");
    ASSERT_NE(tail, std::string::npos);
    EXPECT_EQ(after.substr(0, head), before.substr(0, head));
    // The unchanged end is measured from the back, because the rewritten part may change in
    // length. If 300 characters follow the tail mark in the old text, the last 300 of the new one
    // are compared.
    EXPECT_EQ(after.substr(after.size() - (before.size() - tail)), before.substr(tail));
    // And the document differs only in the fields written.
    json was = json::parse(before), now = json::parse(after);
    // The same keys are erased from both documents. Erasing an absent key does nothing, so a field
    // that the write added is excused as well as one it changed.
    for (json* doc : {&was, &now}) {
        json& comps = (*doc)["objects"][1]["components"];
        for (const char* f : {"anchors", "autoControlLength", "maxAngleError"})
            comps[0].erase(f);
        for (const char* f : {"flattenSurface", "roadWidth", "textureTiling"})
            comps[1].erase(f);
    }
    EXPECT_EQ(now, was);

    // The scene now loads with the generated road, and writing the same road again is a no-op.
    EXPECT_EQ(now["objects"][1]["components"][0].count("type"), 1u);
    test::TestWorld::Options options;
    options.contentRoot = demo.dir.path();
    test::TestWorld world(json::parse(after), options);
    RoadPath* path = world.get<RoadPath>("/Road");
    ASSERT_NE(path, nullptr);
    // The path is loaded from the written file without running the generator, so equal lengths
    // show that the saved settings reproduce the road.
    EXPECT_NEAR(path->length(), r.report["vertexPath"]["length"].get<float>(), 1e-3f);
    // This build starts from the scene that already holds the generated road. The same seed must
    // still give the same result, with no field to write.
    RoadgenResult again = buildRoad(o);
    ASSERT_EQ(again.exitCode, 0) << again.error;
    EXPECT_TRUE(again.report["written"]["fields"].empty());
    EXPECT_EQ(test::readFile(demo.scene), after);
}

TEST(RoadExport, WriteRefusesWhatTheSceneFileDoesNotHold) {
    DemoCopy demo;
    const std::string before = test::readFile(demo.scene);
    json scene = json::parse(before);
    // A road that is a template instance: its components live in the template file.
    test::writeFile(demo.dir / "templates" / "generated_road.json",
                    json{{"object", scene["objects"][1]}}.dump(1));
    scene["objects"].push_back({{"instance", "templates/generated_road.json"}, {"name", "Copy"}});
    test::writeFile(demo.scene, scene.dump(1));
    // The baseline is read after the edit; the original text would differ through the added
    // instance and the new formatting.
    const std::string edited = test::readFile(demo.scene);
    RoadgenOptions o = demo.options();
    o.write = true;
    o.object = "/Copy";
    RoadgenResult r = buildRoad(o);
    if (r.exitCode == 0) {
        // Records the failure without leaving the test, so the file comparison below still runs.
        ADD_FAILURE() << "wrote into an instance";
    } else {
        EXPECT_NE(r.error.find("is made from the template"), std::string::npos) << r.error;
    }
    EXPECT_EQ(test::readFile(demo.scene), edited);

    // The parent folder does not exist, so the file cannot be opened. Writing is switched off and
    // the object set back, which leaves the export as the one thing that can fail.
    o.obj = demo.dir / "missing" / "road.obj";
    o.write = false;
    o.object = "/Road";
    r = buildRoad(o);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.error, "cannot write " + o.obj.string());
}

}  // namespace
}  // namespace sawline
