#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/renderers.h"
#include "render_model/scene_fixture.h"

namespace sawline {
namespace {

using testing::SceneFixture;

// One cube whose renderer gets `materials` (JSON text).
std::string cubeScene(std::string_view materials) {
    return R"({"objects": [{"name": "Cube", "components": [
        {"type": "MeshFilter", "mesh": "cube"},
        {"type": "MeshRenderer", "materials": )" +
           std::string(materials) + "}]}]}";
}

TEST(MaterialCodec, ReadsInlineMaterialsWithDefaults) {
    SceneFixture f;
    f.load(cubeScene(R"([{"color": [1, 0, 0]},
        {"name": "glow", "color": [0, 1, 0, 0.5], "emission": [2, 1, 0], "unlit": true,
         "texture": "stripes"}])"));
    const auto& r = f.get<MeshRenderer>("/Cube");
    ASSERT_EQ(r.materials.size(), 2u);

    const Material& red = r.materials[0];
    EXPECT_EQ(red.color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(red.emission, Vec3(0));
    EXPECT_FALSE(red.unlit);
    EXPECT_FALSE(red.texture.has_value());
    EXPECT_EQ(&r.material(), &red);

    const Material& glow = r.materials[1];
    EXPECT_EQ(glow.name, "glow");
    EXPECT_EQ(glow.color, Vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(glow.emission, Vec3(2, 1, 0));
    EXPECT_TRUE(glow.unlit);
    EXPECT_EQ(glow.texture, "stripes");
    // Sub-meshes past the list reuse the last material.
    EXPECT_EQ(&r.materialFor(5), &glow);
}

TEST(MaterialCodec, ReadsMaterialFilesNamedAfterTheFile) {
    SceneFixture f;
    f.write("materials/red.json", R"({"color": [1, 0, 0], "emission": [0.5, 0, 0]})");
    f.write("materials/named.json", R"({"name": "Gold", "color": [1, 0.8, 0]})");
    f.load(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshRenderer",
            "materials": ["materials/red.json", "materials/named.json"]}]},
        {"name": "B", "components": [{"type": "MeshRenderer",
            "materials": ["materials/../materials/red.json"]}]}]})");
    const auto& a = f.get<MeshRenderer>("/A");
    ASSERT_EQ(a.materials.size(), 2u);
    EXPECT_EQ(a.materials[0].name, "red");
    EXPECT_EQ(a.materials[0].color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(a.materials[0].emission, Vec3(0.5f, 0, 0));
    EXPECT_EQ(a.materials[1].name, "Gold");
    EXPECT_EQ(f.get<MeshRenderer>("/B").material(), a.materials[0]);
}

TEST(MaterialCodec, TheShippedMaterialsLoad) {
    SceneFixture f;
    std::string list;
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(SAWLINE_CONTENT_DIR) / "materials")) {
        std::ifstream in(entry.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string ref = "materials/" + entry.path().filename().string();
        f.write(ref, text);
        list += (list.empty() ? "\"" : ", \"") + ref + "\"";
    }
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(f.loadError(cubeScene("[" + list + "]")), "");
}

TEST(MaterialCodec, RejectsBadMaterialsSayingWhereAndWhat) {
    struct Case {
        const char* material;
        std::vector<std::string> expected;  // parts of the message
    };
    const Case cases[] = {
        {R"("../outside.json")", {"leaves the content root"}},
        {R"("/etc/passwd.json")", {"relative to the content root"}},
        {R"("materials/missing.json")", {"materials/missing.json", "does not exist"}},
        {R"("materials/red.txt")", {"not a .json file"}},
        {R"({"colour": [1, 0, 0]})", {"unknown key \"colour\"", "known: name, color"}},
        {R"({"color": [1.5, 0, 0]})", {"/color", "between 0 and 1"}},
        {R"({"emission": [-1, 0, 0]})", {"/emission", "must not be negative"}},
        {R"({"texture": ""})", {"/texture", "must not be empty"}},
        {R"({"unlit": "yes"})", {"/unlit", "boolean"}},
        {"42", {"expected a material"}},
        {R"("materials/bad_color.json")", {"material file", "bad_color.json", "/color", "3 or 4"}},
        {R"("materials/broken.json")", {"material file", "broken.json", "malformed JSON"}},
        {R"("materials/list.json")", {"material file", "list.json", "expected a material"}},
    };
    SceneFixture f;
    f.write("../outside.json", R"({"color": [1, 0, 0]})");
    f.write("materials/red.txt", R"({"color": [1, 0, 0]})");
    f.write("materials/bad_color.json", R"({"color": "red"})");
    f.write("materials/broken.json", R"({"color": [1, 0,)");
    f.write("materials/list.json", R"([1, 0, 0])");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        std::string error = f.loadError(cubeScene(std::string("[") + c.material + "]"));
        ASSERT_FALSE(error.empty());
        EXPECT_NE(error.find("scene.json"), std::string::npos) << error;
        EXPECT_NE(error.find("/objects/0/components/1/materials/0"), std::string::npos) << error;
        for (const std::string& part : c.expected) {
            EXPECT_NE(error.find(part), std::string::npos) << error;
        }
    }
}

TEST(MeshRendererMaterial, SetMaterialCopiesIntoTheFirstSlot) {
    SceneFixture f;
    f.load(R"({"objects": [
        {"name": "Empty", "components": [{"type": "MeshRenderer"}]},
        {"name": "Two", "components": [{"type": "MeshRenderer",
            "materials": [{"color": [1, 0, 0]}, {"color": [0, 0, 1]}]}]}]})");
    auto& empty = f.get<MeshRenderer>("/Empty");
    EXPECT_EQ(empty.material(), Material{});  // plain white until one is set

    Material green{"green", {0, 1, 0, 1}, {0, 0, 0}, false, std::nullopt};
    empty.setMaterial(green);
    auto& two = f.get<MeshRenderer>("/Two");
    two.setMaterial(green);
    green.color = {1, 1, 1, 1};  // the renderers hold their own copies

    ASSERT_EQ(empty.materials.size(), 1u);
    EXPECT_EQ(empty.material().color, Vec4(0, 1, 0, 1));
    ASSERT_EQ(two.materials.size(), 2u);
    EXPECT_EQ(two.material().name, "green");
    EXPECT_EQ(two.materials[1].color, Vec4(0, 0, 1, 1));
}

TEST(MeshFilterField, SharesPrimitivesAndRejectsUnknownNames) {
    SceneFixture f;
    f.load(R"({"objects": [
        {"name": "A", "components": [{"type": "MeshFilter", "mesh": "cube"}]},
        {"name": "B", "components": [{"type": "MeshFilter", "mesh": "cube"}]},
        {"name": "C", "components": [{"type": "MeshFilter", "mesh": null}]}]})");
    const auto& a = f.get<MeshFilter>("/A");
    ASSERT_NE(a.mesh, nullptr);
    EXPECT_EQ(a.mesh->name(), "cube");
    EXPECT_EQ(a.mesh, f.get<MeshFilter>("/B").mesh);
    EXPECT_EQ(f.get<MeshFilter>("/C").mesh, nullptr);

    std::string error = f.loadError(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshFilter", "mesh": "cubee"}]}]})");
    EXPECT_NE(error.find("/objects/0/components/0/mesh"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown mesh \"cubee\""), std::string::npos) << error;
    EXPECT_NE(error.find("\"sphere\""), std::string::npos) << error;
}

}  // namespace
}  // namespace sawline
