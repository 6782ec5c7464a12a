// The zig-zag road: corner points, the bevel arcs of every corner layout, the anchors laid
// through them, the path's settings, and the start and finish objects made from templates.

#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/path.h"
#include "platform/random.h"
#include "road_scene.h"
#include "roadgen/auto_zig_zag_path_generator.h"
#include "roadgen/corner_arc.h"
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

json zigZagRoad(json fields = json::object(), json extra = json::array()) {
    return roadScene(
        {roadPath(), meshCreator(), component("AutoZigZagPathGenerator", std::move(fields))},
        std::move(extra));
}

// Every axis-aligned corner: the arc leaves the incoming stretch r before the corner and
// reaches the outgoing one r after it, at the corner's height, on a circle about the inside.
TEST(CornerArc, EveryTurnRunsFromTheIncomingToTheOutgoingStretch) {
    struct Case {
        Vec3 in;   // travel into the corner
        Vec3 out;  // travel out of it
    };
    const Vec3 px{1, 0, 0}, nx{-1, 0, 0}, pz{0, 0, 1}, nz{0, 0, -1};
    const Case cases[] = {{nz, px}, {nx, pz}, {nx, nz}, {pz, px},
                          {px, nz}, {pz, nx}, {nz, nx}, {px, pz}};
    const Vec3 c{3.0f, 1.5f, -2.0f};
    const float r = 2.0f;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "in " << k.in.x << "," << k.in.z << " out " << k.out.x << "," << k.out.z);
        // The neighbours sit a stretch of 10 away, at other heights (heights are not compared).
        std::vector<Vec3> arc = cornerArc(c - 10.0f * k.in + Vec3(0, 4, 0), c,
                                          c + 10.0f * k.out - Vec3(0, 3, 0), {r, 8, 90.0f});
        ASSERT_EQ(arc.size(), 9u);
        expectVec(arc.front(), c - r * k.in);
        expectVec(arc.back(), c + r * k.out);
        const Vec3 centre = c - r * k.in + r * k.out;
        for (const Vec3& p : arc) {
            EXPECT_FLOAT_EQ(p.y, c.y);
            EXPECT_NEAR(glm::distance(p, Vec3(centre.x, c.y, centre.z)), r, 1e-4f);
        }
        // Evenly spaced in angle: equal chords.
        EXPECT_NEAR(glm::distance(arc[0], arc[1]), glm::distance(arc[7], arc[8]), 1e-4f);
    }
}

TEST(CornerArc, UnmatchedCornersGiveTheOriginAndZeroResolutionOnePoint) {
    // Straight through: no turn matches.
    std::vector<Vec3> straight = cornerArc({0, 0, 0}, {0, 0, 5}, {0, 0, 10}, {5, 4, 90});
    ASSERT_EQ(straight.size(), 5u);
    for (const Vec3& p : straight)
        expectVec(p, Vec3(0.0f));
    // No resolution: only the first point, with no division by zero.
    std::vector<Vec3> single = cornerArc({0, 0, 0}, {0, 0, 25}, {25, 0, 25}, {5, 0, 90});
    ASSERT_EQ(single.size(), 1u);
    expectVec(single[0], {0, 0, 20});
    // Another angle: the arc sweeps that much from its start.
    std::vector<Vec3> wide = cornerArc({0, 0, 0}, {0, 0, 25}, {25, 0, 25}, {5, 2, 180});
    expectVec(wide.back(), {10, 0, 20});
}

// A seed whose first two side draws are +x, then -x.
std::uint64_t seedForSides(int first, int second) {
    for (std::uint64_t seed = 1;; ++seed) {
        Random r(seed);
        if (r.range(0, 2) == first && r.range(0, 2) == second) return seed;
    }
}

TEST(ZigZagRoad, DefaultsLayThirtyTwoAnchorsThroughTheCornerArcs) {
    TestWorld world(zigZagRoad(), test::seeded(seedForSides(1, 0)));
    invokeOrFail(world, "AutoZigZagPathGenerator", "GeneratePath");
    auto* gen = world.get<AutoZigZagPathGenerator>("/Road");
    auto* road = world.get<RoadPath>("/Road");
    const std::vector<Vec3> anchors = gen->beweledPathPoints;
    ASSERT_EQ(anchors.size(), 32u);
    EXPECT_EQ(road->bezierPath().anchors(), anchors);
    expectVec(anchors[0], {0, 0, 0});
    // Corner (0, 0, 25), turning to +x about (5, 20); its last point (5, 0, 25) is left out.
    expectVec(anchors[1], {0, 0, 20});
    expectVec(anchors[2], {0.0616f, 0, 20.7822f});
    expectVec(anchors[10], {4.2178f, 0, 24.9384f});
    expectVec(anchors[11], {20, 0, 25});  // corner (25, 0, 25), turning to +z
    expectVec(anchors[21], {25, 0, 45});  // corner (25, 0, 50), turning to -x
    expectVec(anchors[31], {0, 0, 50});
    for (const Vec3& a : anchors)
        EXPECT_EQ(a.y, 0.0f);

    EXPECT_FLOAT_EQ(road->bezierPath().autoControlLength(), 0.01f);
    EXPECT_FLOAT_EQ(road->bezierPath().globalNormalsAngle(), 90.0f);
    EXPECT_FLOAT_EQ(road->maxAngleError, 45.0f);
    auto* mesh = world.get<RoadMeshCreator>("/Road");
    EXPECT_TRUE(mesh->flattenSurface);
    EXPECT_FLOAT_EQ(mesh->textureTiling, 100.0f);
    EXPECT_FLOAT_EQ(mesh->roadWidth, 3.0f);

    // The road keeps its own copy when the list is refilled.
    gen->amountOfPoints = 2;
    gen->beweledPathPoints.push_back({9, 9, 9});
    EXPECT_EQ(road->bezierPath().anchors(), anchors);
}

TEST(ZigZagRoad, ShortRoadsAndNoArcPoints) {
    struct Case {
        const char* name;
        json fields;
        std::vector<Vec3> anchors;
    };
    const Case cases[] = {
        {"two points", {{"amountOfPoints", 2}}, {{0, 0, 0}, {0, 0, 100}}},
        {"one point", {{"amountOfPoints", 1}}, {{0, 0, 0}, {0, 0, 0}}},
        {"no resolution",
         {{"amountOfPoints", 3}, {"cornerBewelResolution", 0}},
         {{0, 0, 0}, {50, 0, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world(zigZagRoad(c.fields), test::seeded(seedForSides(1, 1)));
        invokeOrFail(world, "AutoZigZagPathGenerator", "GeneratePath");
        EXPECT_EQ(world.get<RoadPath>("/Road")->bezierPath().anchors(), c.anchors);
    }
}

// Side before height on even steps; heights walk from corner to corner and every arc point
// takes its corner's height.
TEST(ZigZagRoad, HeightsAreACumulativeWalkSharedByEachCornersArc) {
    TestWorld world(
        zigZagRoad({{"useY", true}, {"yRandomness", 2.0f}, {"cornerBewelResolution", 4}}),
        test::seeded(5));
    Random replica = world.rt().random();
    invokeOrFail(world, "AutoZigZagPathGenerator", "GeneratePath");
    std::vector<Vec3> corners{{0, 0, 0}};
    for (int i = 1; i < 5; ++i) {
        Vec3 offset(0.0f);
        if (i % 2 == 1) {
            offset.z = 25.0f;
        } else {
            offset.x = 25.0f * static_cast<float>(2 * replica.range(0, 2) - 1);
        }
        offset.y = replica.range(-2.0f, 2.0f);
        corners.push_back(corners.back() + offset);
    }
    const auto& anchors = world.get<AutoZigZagPathGenerator>("/Road")->beweledPathPoints;
    ASSERT_EQ(anchors.size(), 2u + 3u * 4u);
    EXPECT_EQ(anchors.front(), corners.front());
    EXPECT_EQ(anchors.back(), corners.back());
    for (std::size_t corner = 1; corner <= 3; ++corner) {
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_FLOAT_EQ(anchors[1 + (corner - 1) * 4 + k].y, corners[corner].y);
    }
    EXPECT_NE(corners[1].y, corners[2].y);
    EXPECT_EQ(world.rt().random().next(), replica.next());
}

TEST(ZigZagRoad, StartAndFinishAreMadeFromTemplatesAtThePathEnds) {
    json fields = {{"useStartAndFinish", true},
                   {"startPrefab", "templates/road_start.json"},
                   {"finishPrefab", "templates/road_finish.json"}};
    json scene = zigZagRoad(fields);
    scene["objects"][0]["rotation"] = {0, 0, 20};  // the road's roll shows in the path
    TestWorld world(scene);
    invokeOrFail(world, "AutoZigZagPathGenerator", "GeneratePath");
    auto* gen = world.get<AutoZigZagPathGenerator>("/Road");
    auto* road = world.get<RoadPath>("/Road");
    Object* start = gen->previousStartPrefab.get();
    Object* finish = gen->previousFinishPrefab.get();
    ASSERT_NE(start, nullptr);
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(start->path(), "/Road/Road Start");
    EXPECT_EQ(finish->path(), "/Road/Road Finish");
    expectVec(start->transform().position(), road->pointAtDistance(0.0f));
    expectVec(finish->transform().position(), road->pointAtDistance(road->length()));
    for (Object* o : {start, finish}) {
        float z = o->transform().eulerAngles().z;
        EXPECT_NEAR(std::min(z, 360.0f - z), 0.0f, 1e-3f);
    }

    // A rebuild replaces the pair.
    invokeOrFail(world, "AutoZigZagPathGenerator", "GeneratePath");
    EXPECT_FALSE(start->alive());
    EXPECT_FALSE(finish->alive());
    ASSERT_NE(gen->previousStartPrefab.get(), nullptr);
    EXPECT_EQ(world.find("/Road")->childCount(), 2);

    // With only one of them left, that one stays and a fresh pair is placed.
    Object* lone = gen->previousStartPrefab.get();
    world.scene().destroy(*gen->previousFinishPrefab.get());
    invokeOrFail(world, "AutoZigZagPathGenerator", "GeneratePath");
    EXPECT_TRUE(lone->alive());
    EXPECT_NE(gen->previousStartPrefab.get(), lone);
    EXPECT_EQ(world.find("/Road")->childCount(), 3);
}

TEST(ZigZagRoad, BadSceneDataIsALoadErrorNamingTheField) {
    struct Case {
        const char* name;
        json fields;
        const char* expected;
    };
    const Case cases[] = {
        {"no points", {{"amountOfPoints", 0}}, "amountOfPoints: must be at least 1"},
        {"negative resolution",
         {{"cornerBewelResolution", -1}},
         "cornerBewelResolution: must be at least 0"},
        {"no templates",
         {{"useStartAndFinish", true}},
         "startPrefab: useStartAndFinish needs a start template"},
        {"no finish template",
         {{"useStartAndFinish", true}, {"startPrefab", "templates/road_start.json"}},
         "finishPrefab: useStartAndFinish needs a finish template"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = test::loadError(zigZagRoad(c.fields));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sawline
