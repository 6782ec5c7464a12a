// The road mesh: vertex layout, index maps, kerb arcs, texture coordinates, facing, the holder
// and its components, the frame rule, and the generator told after each rebuild.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/colliders.h"
#include "platform/object.h"
#include "platform/path.h"
#include "platform/renderers.h"
#include "road_scene.h"
#include "roadgen/auto_path_generator.h"
#include "roadgen/auto_zig_zag_path_generator.h"
#include "roadgen/road_mesh_creator.h"

namespace sawline {
namespace {

using nlohmann::json;
using test::component;
using test::expectVec;
using test::invokeOrFail;
using test::meshCreator;
using test::roadPath;
using test::roadScene;
using test::TestWorld;

using Indices = std::vector<std::uint32_t>;

// Loads a scene, runs one TriggerUpdate and keeps what the tests inspect. The pointers refer to
// things held by the world, so they are valid only while this object lives. The world is declared
// first because the constructor body looks everything up in it.
struct Built {
    TestWorld world;
    RoadMeshCreator* creator;
    const Mesh* mesh;
    std::size_t n;

    explicit Built(json scene) : world(std::move(scene)) {
        // The update has to run before the mesh is read. It can leave the mesh null, as it does
        // when the mesh creator has no path.
        invokeOrFail(world, "RoadMeshCreator", "TriggerUpdate");
        creator = world.get<RoadMeshCreator>("/Road");
        mesh = creator->mesh.get();
        // The number of points on the sampled path, not of anchors. The vertex and index formulas
        // in these tests are written in terms of it.
        n = world.get<RoadPath>("/Road")->path().numPoints();
    }
};

// The shortest road, 10 long along +z. The first argument sets fields of the mesh creator, the
// second those of the road object, such as its position.
json straightRoad(json creator = json::object(), json road = json::object()) {
    return roadScene(
        {roadPath({{"anchors", {{0, 0, 0}, {0, 0, 10}}}}), meshCreator(std::move(creator))},
        json::array(), std::move(road));
}

TEST(RoadMesh, StraightRoadVerticesIndicesAndTextureCoordinates) {
    Built b(straightRoad());
    // With just two path points the index lists are short enough to write out in full.
    ASSERT_EQ(b.n, 2u);
    const auto& v = b.mesh->vertices();
    // For two points this is 8 * 2 + 2 * 2 * 7 = 44 vertices: 16 for the profile, then 14 for each
    // kerb.
    ASSERT_EQ(v.size(), 22u * b.n);  // 8n + 2n(s + 1) with s = 6
    // Point 0: edges 6 to each side, underside 250 below, wall tops 1 further out (2r),
    // wall bottoms 500 below.
    const Vec3 expected[8] = {{-6, 0, 0}, {6, 0, 0}, {-6, -250, 0}, {6, -250, 0},
                              {-7, 0, 0}, {7, 0, 0}, {-7, -500, 0}, {7, -500, 0}};
    for (int k = 0; k < 8; ++k)
        expectVec(v[static_cast<std::size_t>(k)], expected[k]);
    // Path point i owns the eight vertices from 8 * i, so this is slot 5, the right wall's top, at
    // the second point.
    expectVec(v[8 + 5], {7, 0, 10});

    EXPECT_EQ(b.mesh->submeshCount(), 5);
    // Slots 0 and 1 are the surface edges, and 8 and 9 are the same slots one path point on. The
    // two triangles share the diagonal from 8 to 1.
    EXPECT_EQ(b.mesh->triangles(0), (Indices{0, 8, 1, 1, 8, 9}));
    // Slots 2 and 3 with 10 and 11, wound the other way round from the surface so that the
    // underside faces down.
    EXPECT_EQ(b.mesh->triangles(1), (Indices{11, 10, 3, 3, 10, 2}));
    // Two quads for each stretch of road: the left wall uses slots 4 and 6, the right wall slots 5
    // and 7.
    EXPECT_EQ(b.mesh->triangles(2), (Indices{4, 6, 14, 12, 4, 14, 5, 15, 7, 13, 15, 5}));
    // Right kerb from vertex 16, left kerb from 30: one strip of six segments each.
    const Indices& right = b.mesh->triangles(3);
    ASSERT_EQ(right.size(), 36u);
    // An arc has 6 + 1 = 7 vertices, so 23 and 24 stand one path point further along from 16 and
    // 17. These six indices fill the first segment.
    EXPECT_EQ((Indices(right.begin(), right.begin() + 6)), (Indices{17, 24, 16, 24, 23, 16}));
    EXPECT_EQ(b.mesh->triangles(4).front(), 31u);
    // The left kerb repeats the right one's pattern 14 vertices later. Its last segment starts at
    // 30 + 5 = 35, and a segment's list ends with its starting vertex.
    EXPECT_EQ(b.mesh->triangles(4).back(), 35u);

    const auto& uv = b.mesh->uvs();
    ASSERT_EQ(uv.size(), v.size());
    EXPECT_EQ(uv[0], Vec2(0, 0));
    EXPECT_EQ(uv[1], Vec2(1, 0));
    // The first coordinate runs across the road and the second along it, so the right edge of the
    // last point gets (1, 1).
    EXPECT_EQ(uv[9], Vec2(1, 1));
    EXPECT_EQ(uv[10], Vec2(0, 0));               // the other six keep (0, 0)
    // Kerb vertices divide the width by the segment count: 3 / 6 = 0.5.
    EXPECT_NEAR(uv[16 + 7 + 3].x, 0.5f, 1e-6f);  // kerb point 3 of path point 1
    EXPECT_EQ(uv[16 + 7 + 3].y, 1.0f);
    EXPECT_NEAR(uv[30 + 2].x, 2.0f / 6.0f, 1e-6f);

    expectVec(b.mesh->bounds().min(), {-7, -500, 0});
    // The top of the box comes from the kerbs, which rise 0.5 above the surface; the sides and the
    // bottom come from the walls.
    expectVec(b.mesh->bounds().max(), {7, 0.5f, 10});
}

TEST(RoadMesh, KerbsAreSemicirclesBesideTheEdges) {
    Built b(straightRoad());
    const auto& v = b.mesh->vertices();
    // (distance along right from B, height) of the right kerb; the left kerb mirrors it,
    // running from A outwards.
    const Vec2 kerb[7] = {{1, 0},       {0.9330f, 0.25f}, {0.75f, 0.4330f},
                          {0.5f, 0.5f}, {0.25f, 0.4330f}, {0.0670f, 0.25f},
                          {0, 0}};
    // Neighbouring points are 180 / 6 = 30 degrees apart on a circle of radius 0.5. For k = 1 that
    // is 0.5 + 0.5 * cos 30 = 0.9330 across and 0.5 * sin 30 = 0.25 up.
    for (std::size_t k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        expectVec(v[16 + k], {6 + kerb[k].x, kerb[k].y, 0});
        // The index is turned round because the left arc starts at the inner edge: vertex 30 is at
        // x = -6 and vertex 36 at x = -7.
        expectVec(v[30 + k], {-6 - kerb[6 - k].x, kerb[6 - k].y, 0});
    }
    // Raised kerbs: centre and outer edge up by h and in by |h|.
    Built raised(straightRoad({{"bewelHeight", 0.2f}}));
    const auto& w = raised.mesh->vertices();
    // With r = 0.5 the outer edge moves in from 6 + 1 to 6 + 1 - 0.2 = 6.8 and up to 0.2.
    expectVec(w[5], {6.8f, 0.2f, 0});  // B + right(2r - |h|) + up h
    expectVec(w[16], w[5]);            // the right arc starts at the wall's top
    expectVec(w[4], {-6.8f, 0.2f, 0});
}

// Recomputed normals face outwards: triangles are wound clockwise seen from that side.
TEST(RoadMesh, SurfaceFacesUpUndersideDownWallsAndKerbsOutwards) {
    Built b(straightRoad());
    const auto& nrm = b.mesh->normals();
    // Surface and walls have separate vertices, so a recomputed normal is not averaged across the
    // road's edge and comes out exactly upright.
    expectVec(nrm[0], {0, 1, 0});
    expectVec(nrm[9], {0, 1, 0});
    expectVec(nrm[2], {0, -1, 0});
    expectVec(nrm[6], {-1, 0, 0});
    expectVec(nrm[7], {1, 0, 0});
    EXPECT_GT(nrm[16 + 3].y, 0.99f);          // kerb tops
    // The tolerance is wide because an end vertex touches one flat segment. That segment spans 0
    // to 30 degrees, so its normal points at 15 degrees, about (0.97, 0.26, 0).
    expectVec(nrm[16 + 0], {1, 0, 0}, 0.3f);  // outer end of the right kerb
    expectVec(nrm[30 + 6], {-1, 0, 0}, 0.3f);
}

TEST(RoadMesh, CountsFollowThePathLength) {
    struct Case {
        const char* name;
        json path;
        int segments;
    };
    const Case cases[] = {
        {"open", {{"anchors", {{0, 0, 0}, {0, 0, 30}, {20, 0, 60}, {0, 0, 90}}}}, 6},
        {"closed",
         {{"anchors", {{0, 0, 0}, {0, 0, 40}, {40, 0, 40}, {40, 0, 0}}}, {"closed", true}},
         6},
        {"three segments", {{"anchors", {{0, 0, 0}, {10, 0, 30}, {0, 0, 60}}}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Built b(roadScene({roadPath(c.path), meshCreator({{"bewelSegmentCount", c.segments}})}));
        const std::size_t n = b.n, s = static_cast<std::size_t>(c.segments);
        const bool closed = c.path.value("closed", false);
        // A loop has one more quad than an open road with as many points, the one that closes it.
        const std::size_t quads = closed ? n : n - 1;
        ASSERT_GT(n, 3u);
        // With three segments this comes to 8 + 2 * 4 = 16 vertices per path point, with six to
        // 22.
        EXPECT_EQ(b.mesh->vertices().size(), 8 * n + 2 * n * (s + 1));
        EXPECT_EQ(b.mesh->triangles(0).size(), 6 * quads);
        EXPECT_EQ(b.mesh->triangles(1).size(), 6 * quads);
        EXPECT_EQ(b.mesh->triangles(2).size(), 12 * quads);
        // Kerbs never cross a loop's seam.
        EXPECT_EQ(b.mesh->triangles(3).size(), 6 * s * (n - 1));
        EXPECT_EQ(b.mesh->triangles(4).size(), 6 * s * (n - 1));
        const Indices& surface = b.mesh->triangles(0);
        if (closed) {
            // The last quad joins the last point to the first.
            const auto v = static_cast<std::uint32_t>(8 * (n - 1));
            // The surface pattern again, with 0 and 1 standing where v + 8 and v + 9 would be.
            // Those two would lie past the profile vertices, among the kerbs.
            EXPECT_EQ((Indices(surface.end() - 6, surface.end())),
                      (Indices{v, 0, v + 1, v + 1, 0, 1}));
        }
        for (int sub = 0; sub < 5; ++sub) {
            for (std::uint32_t i : b.mesh->triangles(sub))
                ASSERT_LT(i, b.mesh->vertices().size());
        }
    }
}

TEST(RoadMesh, HolderIsMadeOnceAndReused) {
    json creator = {{"roadMaterial", {{"name", "R"}}},
                    {"undersideMaterial", {{"name", "U"}}},
                    {"bewelMaterial", {{"name", "K"}}}};
    Built b(straightRoad(creator, {{"position", {5, 1, 2}}}));
    Object* holder = b.world.find("/Road/Road Mesh Holder");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(b.creator->meshHolder.get(), holder);
    // The road stands at (5, 1, 2), yet its holder is at the world origin: the vertices are
    // already in world space, and an offset would move them twice.
    expectVec(holder->transform().position(), Vec3(0.0f));
    auto* renderer = holder->get<MeshRenderer>();
    ASSERT_EQ(renderer->materials.size(), 5u);
    // One material for each sub-mesh, in order: surface, underside, walls, right kerb, left kerb.
    // The walls share the underside's material.
    const char* names[5] = {"R", "U", "U", "K", "K"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(renderer->materials[static_cast<std::size_t>(i)].name, names[i]);
    EXPECT_EQ(b.creator->meshRenderer.get(), renderer);
    EXPECT_EQ(b.creator->meshFilter.get(), holder->get<MeshFilter>());
    EXPECT_EQ(holder->get<MeshFilter>()->mesh.get(), b.mesh);
    ASSERT_NE(holder->get<MeshCollider>(), nullptr);
    EXPECT_TRUE(holder->get<MeshCollider>()->convex);

    // Counted after the first build, so that a holder made anew by the second one would show.
    const std::size_t objects = b.world.scene().objectCount();
    invokeOrFail(b.world, "RoadMeshCreator", "TriggerUpdate");
    EXPECT_EQ(b.world.scene().objectCount(), objects);
    EXPECT_EQ(b.creator->mesh.get(), b.mesh);
    int colliders = 0;
    // The cast gives null for other component types, so just the mesh colliders add to the count.
    // A lookup by type alone would not reveal a second one.
    for (const auto& c : holder->components())
        colliders += dynamic_cast<MeshCollider*>(c.get()) ? 1 : 0;
    EXPECT_EQ(colliders, 1);
}

TEST(RoadMesh, MaterialsChangeOnlyWithRoadAndUndersideSet) {
    json creator = {{"roadMaterial", {{"name", "R"}}}, {"bewelMaterial", {{"name", "K"}}}};
    // The holder comes from the scene as an object at the top level. The build moves it under the
    // road, which is why it is looked up as "/Road/Holder" below.
    json holder = {
        {"name", "Holder"},
        {"components", {component("MeshRenderer", {{"materials", {{{"name", "Old"}}}}})}}};
    creator["meshHolder"] = "/Holder";
    Built b(roadScene({roadPath(), meshCreator(creator)}, {holder}));
    const auto& materials = b.world.get<MeshRenderer>("/Road/Holder")->materials;
    // The underside material is missing, so the renderer keeps its single old entry and is not
    // given the list of five.
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].name, "Old");
}

// The vertices are placed in world space, so the mesh lies under the path a follower rides
// even when the road object is moved and turned.
TEST(RoadMesh, MeshFollowsAMovedRoadObject) {
    Built b(straightRoad({}, {{"position", {10, 2, -5}}, {"rotation", {0, 90, 0}}}));
    auto* road = b.world.get<RoadPath>("/Road");
    const auto& v = b.mesh->vertices();
    for (std::size_t i = 0; i < b.n; ++i) {
        // The distance of path point i along the path, so that the lookup below answers the same
        // point that the profile was built around.
        float d = road->path().cumulativeLengths()[i];
        expectVec(0.5f * (v[8 * i] + v[8 * i + 1]), road->pointAtDistance(d));
    }
    // The turn by 90 degrees sends the left side from -x to +z, which gives -5 + 6 = 1.
    expectVec(v[0], {10, 2, 1});  // the left edge of a road turned to +x lies at +z
}

TEST(RoadMesh, FlattenSurfaceKeepsAClimbingRoadLevelOnlyIn3DSpace) {
    // A climbing road: its own normals tilt the profile, the global up does not.
    const json anchors = {{0, 0, 0}, {0, 10, 20}};
    struct Case {
        const char* space;
        bool flatten;
        bool level;
    };
    // Flattening makes the difference in the "xyz" space alone; in "xz" the profile is level with
    // or without it.
    for (Case c : {Case{"xyz", false, false}, Case{"xyz", true, true}, Case{"xz", true, true},
                   Case{"xz", false, true}}) {
        SCOPED_TRACE(testing::Message() << c.space << " flatten " << c.flatten);
        Built b(roadScene({roadPath({{"anchors", anchors}, {"space", c.space}}),
                           meshCreator({{"flattenSurface", c.flatten}})}));
        const auto& v = b.mesh->vertices();
        // A level profile drops straight down. Tilted with this climb of 10 over 20, the drop of
        // 250 would lean by 250 * 10 / 22.4, about 112, in z.
        Vec3 down = v[2] - v[0];  // underside below the left edge
        EXPECT_NEAR(glm::length(down), 250.0f, 1e-2f);
        EXPECT_EQ(std::abs(down.z) < 1e-3f, c.level);
        EXPECT_NEAR(glm::distance(v[0], v[1]), 12.0f, 1e-3f);  // full width either way
    }
}

TEST(RoadMesh, RebuildTellsTheZigZagGeneratorBeforeTheRandomOne) {
    auto scene = [](bool withZigZag) {
        // Both generators can sit on the same road, and each has a marker pair of its own, so the
        // finish that moves shows which one was told.
        json comps = {roadPath({{"anchors", {{0, 0, 0}, {3, 0, 40}}}}), meshCreator(),
                      component("AutoPathGenerator",
                                {{"previousStartPrefab", "/RS"}, {"previousFinishPrefab", "/RF"}})};
        if (withZigZag)
            comps.push_back(
                component("AutoZigZagPathGenerator",
                          {{"previousStartPrefab", "/ZS"}, {"previousFinishPrefab", "/ZF"}}));
        return roadScene(comps, {test::marker("RS"), test::marker("RF"), test::marker("ZS"),
                                 test::marker("ZF")});
    };
    for (bool withZigZag : {true, false}) {
        SCOPED_TRACE(withZigZag);
        Built b(scene(withZigZag));
        const float length = b.world.get<RoadPath>("/Road")->length();
        Vec3 end = b.world.get<RoadPath>("/Road")->pointAtDistance(length);
        Object* placed = b.world.find(withZigZag ? "/ZF" : "/RF");
        Object* untouched = b.world.find(withZigZag ? "/RF" : "/ZF");
        expectVec(placed->transform().position(), end);
        // The other pair stays at the origin: with both generators present, the random one is not
        // told as well.
        expectVec(untouched->transform().position(), Vec3(0.0f));
    }
}

TEST(RoadMesh, WithoutAPathOnlyTheGeneratorIsTold) {
    json comps = {roadPath({{"anchors", {{0, 0, 0}, {0, 0, 40}}}}),
                  meshCreator({{"pathCreator", nullptr}}),
                  component("AutoPathGenerator",
                            {{"previousStartPrefab", "/S"}, {"previousFinishPrefab", "/F"}})};
    Built b(roadScene(comps, {test::marker("S"), test::marker("F")}));
    // The mesh creator has no path, so it builds neither mesh nor holder. The generator still
    // finds the road's path and places its finish at the end, z = 40.
    EXPECT_EQ(b.mesh, nullptr);
    EXPECT_EQ(b.world.find("/Road")->childCount(), 0);
    expectVec(b.world.find("/F")->transform().position(), {0, 0, 40});
}

// Set in code past the load check: kerbs of one point each, no kerb triangles, one log line.
TEST(RoadMesh, NoKerbSegmentsGiveSinglePointKerbs) {
    TestWorld world(straightRoad());
    // Set after loading, because the load check refuses a count below 1.
    world.get<RoadMeshCreator>("/Road")->bewelSegmentCount = 0;
    LogCapture log(world.rt().log());
    invokeOrFail(world, "RoadMeshCreator", "TriggerUpdate");
    const Mesh& mesh = *world.get<RoadMeshCreator>("/Road")->mesh;
    // 8 * 2 + 2 * 2 * (0 + 1) = 20: vertices 16 and 17 are the right kerb, 18 and 19 the left.
    ASSERT_EQ(mesh.vertices().size(), 20u);
    expectVec(mesh.vertices()[16], {7, 0, 0});   // the right kerb's outer end
    expectVec(mesh.vertices()[18], {-6, 0, 0});  // the left kerb's inner end
    // An arc step divided by zero segments would give infinities or NaN. Either one in a single
    // coordinate also makes the sum non-finite.
    for (const Vec3& p : mesh.vertices())
        EXPECT_TRUE(std::isfinite(p.x + p.y + p.z));
    EXPECT_TRUE(mesh.triangles(3).empty());
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(RoadMesh, BadSceneDataIsALoadErrorNamingTheField) {
    struct Case {
        const char* name;
        json creator;
        const char* expected;
    };
    const Case cases[] = {
        {"no kerb segments",
         {{"bewelSegmentCount", 0}},
         "bewelSegmentCount: must be at least 1, is 0"},
        {"a shared mesh", {{"mesh", "cube"}}, "mesh: the road mesh is built by the road"},
        {"holder is the road",
         {{"meshHolder", "/Road"}},
         "meshHolder: must not be the road's own object"},
        {"holder is a template",
         {{"meshHolder", "templates/road_start.json"}},
         "meshHolder: must be an object of the scene"},
        {"bad material", {{"roadMaterial", 3}}, "roadMaterial"},
    };
    // A match on part of the message is enough. The bad material case expects the field's name
    // alone and leaves the rest of the wording open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = test::loadError(straightRoad(c.creator));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sawline
