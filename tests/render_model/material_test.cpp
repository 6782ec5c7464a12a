/*
 * Checks how scene JSON turns into the materials and meshes that renderers hold, and what the
 * generated shapes look like. The loading tests write any files they need into a SceneFixture,
 * load scene text that refers to them, and then read the components back by object path. Tests of
 * bad input compare fragments of the message from loadError, which is empty when a scene loads.
 * The shape tests mostly skip the scene and ask Mesh::primitive directly, where an unknown name
 * gives null; the same name in a scene is a load error.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/mesh.h"
#include "platform/renderers.h"
#include "render_model/scene_fixture.h"

namespace sawline {
namespace {

using testing::SceneFixture;

// One cube whose renderer gets `materials` (JSON text).
std::string cubeScene(std::string_view materials) {
    // The text is pasted in as it stands, so callers supply the array brackets and can pass values
    // of the wrong type. The renderer is the second component, which is why error paths in these
    // tests contain components/1.
    return R"({"objects": [{"name": "Cube", "components": [
        {"type": "MeshFilter", "mesh": "cube"},
        {"type": "MeshRenderer", "materials": )" +
           std::string(materials) + "}]}]}";
}

TEST(MaterialCodec, ReadsInlineMaterialsWithDefaults) {
    SceneFixture f;
    f.load(cubeScene(R"([{"color": [1, 0, 0]},
        {"name": "glow", "color": [0, 1, 0, 0.5], "emission": [2, 1, 0], "unlit": true,
         "texture": "stripes", "metallic": 0.75}])"));
    const auto& r = f.get<MeshRenderer>("/Cube");
    ASSERT_EQ(r.materials.size(), 2u);

    const Material& red = r.materials[0];
    // Three numbers are enough for a colour; the alpha left out becomes 1. The checks after it
    // cover the other omitted keys: no emission, lit, no texture, not metallic.
    EXPECT_EQ(red.color, Vec4(1, 0, 0, 1));
    EXPECT_EQ(red.emission, Vec3(0));
    EXPECT_FALSE(red.unlit);
    EXPECT_FALSE(red.texture.has_value());
    EXPECT_EQ(red.metallic, 0.0f);
    EXPECT_EQ(&r.material(), &red);

    const Material& glow = r.materials[1];
    EXPECT_EQ(glow.name, "glow");
    EXPECT_EQ(glow.color, Vec4(0, 1, 0, 0.5f));
    EXPECT_EQ(glow.emission, Vec3(2, 1, 0));
    EXPECT_TRUE(glow.unlit);
    EXPECT_EQ(glow.texture, "stripes");
    EXPECT_EQ(glow.metallic, 0.75f);
    // Sub-meshes past the list reuse the last material.
    EXPECT_EQ(&r.materialFor(5), &glow);
}

TEST(MaterialCodec, ReadsMaterialFilesNamedAfterTheFile) {
    SceneFixture f;
    f.write("materials/red.json", R"({"color": [1, 0, 0], "emission": [0.5, 0, 0]})");
    f.write("materials/named.json", R"({"name": "Gold", "color": [1, 0.8, 0]})");
    // A material file without a name takes the file's name without its extension, while a name
    // inside the file wins. Object B reaches red.json through a path containing "..", which is
    // accepted because it still ends inside the content root, and gets a material equal to A's.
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

// Copies each file of the content's materials folder into the fixture, where the scene's
// references are looked up, and loads them all on one renderer. A single bad file fails the test,
// and the message printed is the loader's own.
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
    // An empty folder would produce an empty list, which could load without a single material
    // having been checked.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(f.loadError(cubeScene("[" + list + "]")), "");
}

// Each case puts one bad entry in the renderer's list, and every fragment listed for it must occur
// in the message. Fragments keep the test independent of the full wording.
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
        {R"({"metallic": 1.5})", {"/metallic", "between 0 and 1"}},
        {"42", {"expected a material"}},
        {R"("materials/bad_color.json")", {"material file", "bad_color.json", "/color", "3 or 4"}},
        {R"("materials/broken.json")", {"material file", "broken.json", "malformed JSON"}},
        {R"("materials/list.json")", {"material file", "list.json", "expected a material"}},
    };
    SceneFixture f;
    // This file and red.txt exist and hold valid material JSON, so the refusal must come from the
    // path or the extension and not from a missing or malformed file. Only missing.json is left
    // unwritten on purpose.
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
        // The message must point at the slot in the scene, even when the fault lies inside a
        // material file that the slot refers to.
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
    // With no list in the scene, material() still returns a usable default instead of failing, and
    // the list itself stays empty until setMaterial adds an entry.
    EXPECT_EQ(empty.material(), Material{});  // plain white until one is set

    Material green{"green", {0, 1, 0, 1}, {0, 0, 0}, false, std::nullopt};
    empty.setMaterial(green);
    auto& two = f.get<MeshRenderer>("/Two");
    // Only the first slot is replaced; the blue second one must survive, as the last check
    // confirms.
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
    // Compares pointers, not contents: both filters must hold the same Mesh object. An explicit
    // null in the scene is allowed and leaves the filter without a mesh.
    EXPECT_EQ(a.mesh, f.get<MeshFilter>("/B").mesh);
    EXPECT_EQ(f.get<MeshFilter>("/C").mesh, nullptr);

    std::string error = f.loadError(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshFilter", "mesh": "cubee"}]}]})");
    EXPECT_NE(error.find("/objects/0/components/0/mesh"), std::string::npos) << error;
    EXPECT_NE(error.find("unknown mesh \"cubee\""), std::string::npos) << error;
    // The message also lists valid names, so a misspelling such as "cubee" can be corrected from
    // the error alone.
    EXPECT_NE(error.find("\"sphere\""), std::string::npos) << error;
}

// The game's own shapes: closed, every face turned outward (so the renderer may cull the faces
// turned away), flat shaded, and the sizes their comments give.
TEST(MeshShapes, AreClosedFacingOutwardAndSizedAsDocumented) {
    // The box each shape must fill. Most are centred on the origin, but limb hangs down from it
    // and torso stands up from it, so a shape built around the wrong pivot fails.
    struct Case {
        const char* name;
        Vec3 min, max;
    } cases[] = {
        {"saw_blade_6", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"saw_blade_24", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"saw_blade_64", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {"limb", {-0.5f, -1.0f, -0.5f}, {0.5f, 0.0f, 0.5f}},
        {"torso", {-0.5f, 0.0f, -0.34f}, {0.5f, 1.0f, 0.34f}},
        {"gem", {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Mesh> m = Mesh::primitive(c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name(), c.name);
        EXPECT_TRUE(m->solid());
        // Inside the documented box, and filling it (a saw's few teeth may miss its corners).
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(m->bounds().min()[axis], c.min[axis] - 1e-4f) << axis;
            EXPECT_LE(m->bounds().max()[axis], c.max[axis] + 1e-4f) << axis;
            // Extents are half sizes, hence the doubling. The torso, 0.68 deep in its box, must
            // measure more than 0.612 along that axis.
            EXPECT_GT(m->bounds().extents[axis] * 2.0f, 0.9f * (c.max - c.min)[axis]) << axis;
        }
        const auto& v = m->vertices();
        const auto& n = m->normals();
        const auto& t = m->triangles(0);
        ASSERT_EQ(n.size(), v.size());
        double volume = 0.0;
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            Vec3 a = v[t[i]], b = v[t[i + 1]], d = v[t[i + 2]];
            // Left unnormalised, since only its direction matters here. A triangle with no area
            // gives a zero vector and fails the strict comparison below.
            Vec3 face = glm::cross(b - a, d - a);
            // Each corner carries its face's normal, along the wound face normal.
            for (int k = 0; k < 3; ++k)
                EXPECT_GT(glm::dot(n[t[i + k]], face), 0.0f) << "triangle " << i / 3;
            // Adds six times the signed volume of the tetrahedron between the origin and this
            // triangle. Over a closed surface the parts outside the shape cancel, so the origin
            // need not lie inside it. Faces wound inward make the total negative, and the check
            // after the loop divides by 6 and asks for at least a tenth of the box, 0.068 for the
            // torso.
            volume += static_cast<double>(glm::dot(a, glm::cross(b, d)));
        }
        // Wound outward all round: the signed volume is the shape's, well above zero.
        EXPECT_GT(volume / 6.0, 0.1 * (c.max - c.min).x * (c.max - c.min).y * (c.max - c.min).z);
    }
    // Teeth make the difference between saws: more teeth, more faces.
    EXPECT_GT(Mesh::primitive("saw_blade_32")->triangleCount(),
              Mesh::primitive("saw_blade_12")->triangleCount());
}

TEST(MeshShapes, NamesOutsideTheirRangeAreUnknownMeshes) {
    // One step beyond either end of the range 6 to 64, then spellings a loose number parser would
    // let through: a leading zero, no digits, a trailing letter and a minus sign. The last name
    // merely starts with a valid one.
    for (const char* name : {"saw_blade_5", "saw_blade_65", "saw_blade_012", "saw_blade_",
                             "saw_blade_12x", "saw_blade_-8", "limbs"}) {
        EXPECT_EQ(Mesh::primitive(name), nullptr) << name;
    }
    SceneFixture f;
    std::string error = f.loadError(
        R"({"objects": [{"name": "A", "components": [{"type": "MeshFilter", "mesh": "saw_blade_3"}]}]})");
    EXPECT_NE(error.find("unknown mesh \"saw_blade_3\""), std::string::npos) << error;
    // For a saw name the error states the permitted tooth counts, so the author of a scene learns
    // the range and not just that the name is unknown.
    EXPECT_NE(error.find("6 to 64"), std::string::npos) << error;
}

}  // namespace
}  // namespace sawline
