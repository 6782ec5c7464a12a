// The random road: control points, the path's settings, the mesh settings handed on, the end
// lookups and the start and finish objects supplied by scene data.

#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/path.h"
#include "platform/random.h"
#include "road_scene.h"
#include "roadgen/auto_path_generator.h"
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

// Puts a road path, a mesh creator and the generator on one object, which the tests reach as
// "/Road". Without fields the generator runs on its own defaults; a test passes just the settings
// it wants to change.
json randomRoad(json fields = json::object()) {
    return roadScene(
        {roadPath(), meshCreator(), component("AutoPathGenerator", std::move(fields))});
}

TEST(RandomRoad, DefaultsGiveAStraightRoadAndHandOnTheMeshSettings) {
    TestWorld world(randomRoad());
    invokeOrFail(world, "AutoPathGenerator", "GeneratePath");
    auto* road = world.get<RoadPath>("/Road");
    auto* gen = world.get<AutoPathGenerator>("/Road");
    auto* mesh = world.get<RoadMeshCreator>("/Road");
    const auto& anchors = road->bezierPath().anchors();
    // A nominal length of 100 over five points gives a step of 100 / (5 - 1) = 25, so the anchors
    // lie at z = 0, 25, 50, 75 and 100. The size is asserted first because the loop compares
    // whatever anchors exist.
    ASSERT_EQ(anchors.size(), 5u);
    for (std::size_t i = 0; i < anchors.size(); ++i)
        expectVec(anchors[i], {0.0f, 0.0f, 25.0f * static_cast<float>(i)});
    EXPECT_FALSE(road->bezierPath().isClosed());
    EXPECT_EQ(road->bezierPath().space(), PathSpace::xyz);
    EXPECT_FLOAT_EQ(road->bezierPath().globalNormalsAngle(), 90.0f);
    EXPECT_FLOAT_EQ(road->bezierPath().autoControlLength(), 0.3f);
    // The scene leaves the generator's pathCreator unset; GeneratePath fills it in, and the end
    // lookups below depend on it.
    EXPECT_EQ(gen->pathCreator.get(), road);
    EXPECT_TRUE(mesh->flattenSurface);
    EXPECT_FLOAT_EQ(mesh->textureTiling, 100.0f);
    EXPECT_FLOAT_EQ(mesh->roadWidth, 3.0f);
    // Straight: the nominal length is the measured one.
    expectVec(gen->GetEndPoint(), {0.0f, 0.0f, 100.0f});
    expectVec(gen->GetStartPoint(), {0.0f, 0.0f, 0.0f});
    EXPECT_LT(angleBetween(gen->GetEndRotation(), identityQuat()), 0.01f);
}

// Two draws per point in point order, x before y, from the runtime's seeded source.
TEST(RandomRoad, OffsetsAreDrawnXThenYPerPointAroundTheCentreLine) {
    struct Case {
        int points;
        float pathLenght;
    };
    // The steps are 100 / 1 = 100 for two points and 60 / 3 = 20 for four, which puts the latter
    // at z = 0, 20, 40 and 60.
    for (Case c : {Case{2, 100.0f}, Case{4, 60.0f}}) {
        SCOPED_TRACE(c.points);
        TestWorld world(randomRoad({{"amountOfPoints", c.points},
                                    {"pathLenght", c.pathLenght},
                                    {"xRandomness", 2.0f},
                                    {"yRandomness", 0.5f}}),
                        test::seeded(77));
        // A copy by value, so drawing from it leaves the runtime's source alone. It has to be
        // taken before GeneratePath, while both are in the same state.
        Random replica = world.rt().random();
        invokeOrFail(world, "AutoPathGenerator", "GeneratePath");
        const auto& anchors = world.get<RoadPath>("/Road")->bezierPath().anchors();
        ASSERT_EQ(anchors.size(), static_cast<std::size_t>(c.points));
        // Point 0 stays on the origin and uses no draws. The loop therefore starts at 1; starting
        // at 0 would put the replica two draws ahead.
        expectVec(anchors[0], Vec3(0.0f));
        const float step = c.pathLenght / static_cast<float>(c.points - 1);
        for (int i = 1; i < c.points; ++i) {
            // Two statements fix the order of the draws. As arguments of one Vec3 call they could
            // be evaluated in either order.
            float x = replica.range(-2.0f, 2.0f);
            float y = replica.range(-0.5f, 0.5f);
            EXPECT_EQ(anchors[i], Vec3(x, y, step * static_cast<float>(i)));
        }
        // Nothing else drew from the source.
        EXPECT_EQ(world.rt().random().next(), replica.next());
    }
}

TEST(RandomRoad, EndLookupsUseTheNominalLengthAndClamp) {
    TestWorld world(randomRoad({{"xRandomness", 6.0f}, {"yRandomness", 2.0f}}));
    invokeOrFail(world, "AutoPathGenerator", "GeneratePath");
    auto* road = world.get<RoadPath>("/Road");
    auto* gen = world.get<AutoPathGenerator>("/Road");
    // The offsets have to stretch the curve clearly past the nominal 100. Otherwise the nominal
    // and the measured end would coincide and the next two checks could not tell them apart.
    ASSERT_GT(road->length(), 100.5f);
    expectVec(gen->GetEndPoint(), road->pointAtDistance(100.0f));
    EXPECT_GT(glm::distance(gen->GetEndPoint(), road->pointAtDistance(road->length())), 0.1f);
    // Past the end the lookup answers the end.
    gen->pathLenght = 10000.0f;
    // The path is not generated again after the change, so its shape stays and just the distance
    // asked for grows.
    expectVec(gen->GetEndPoint(), road->pointAtDistance(road->length()));
    EXPECT_LT(angleBetween(gen->GetEndRotation(), road->rotationAtDistance(road->length())), 0.01f);
    EXPECT_LT(angleBetween(gen->GetStartRotation(), road->rotationAtDistance(0.0f)), 0.01f);
}

TEST(RandomRoad, LookupsWithoutAPathLogAndAnswerTheOrigin) {
    TestWorld world(randomRoad());
    auto* gen = world.get<AutoPathGenerator>("/Road");
    LogCapture log(world.rt().log());
    expectVec(gen->GetEndPoint(), Vec3(0.0f));
    EXPECT_EQ(gen->GetStartRotation(), identityQuat());
    // Two lookups, one line from each. The assert also guards the index below.
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0],
              "AutoPathGenerator on /Road: GetEndPoint needs pathCreator, which is not set");
}

// Adds the chosen markers as objects of their own and points the generator's fields at them by
// scene path. A marker not asked for leaves both its object and its field out. The marker's own
// rotation, as the tests below read it, is (10, 20, 30).
json withMarkers(json fields, bool start, bool finish) {
    json extra = json::array();
    if (start) {
        extra.push_back(test::marker("Start", {1, 2, 3}));
        fields["previousStartPrefab"] = "/Start";
    }
    if (finish) {
        extra.push_back(test::marker("Finish", {4, 5, 6}));
        fields["previousFinishPrefab"] = "/Finish";
    }
    return roadScene({roadPath(), meshCreator(), component("AutoPathGenerator", fields)}, extra);
}

TEST(RandomRoad, RemovePreviousDestroysOnlyACompletePairAtOnce) {
    {
        TestWorld world(withMarkers(json::object(), true, true));
        invokeOrFail(world, "AutoPathGenerator", "RemovePreviousStartAndFinish");
        auto* gen = world.get<AutoPathGenerator>("/Road");
        // No frame is run between the call and this lookup, so the removal must already have taken
        // effect.
        EXPECT_EQ(world.find("/Start"), nullptr);
        EXPECT_EQ(world.find("/Finish"), nullptr);
        // The fields are kept; they read as absent.
        EXPECT_TRUE(gen->previousStartPrefab.dangling());
        EXPECT_TRUE(gen->previousFinishPrefab.dangling());
    }
    {
        TestWorld world(withMarkers(json::object(), true, false));
        invokeOrFail(world, "AutoPathGenerator", "RemovePreviousStartAndFinish");
        EXPECT_NE(world.find("/Start"), nullptr);
    }
}

TEST(RandomRoad, BuildingWithStartAndFinishLevelsALoneMarkerItKeeps) {
    TestWorld world(withMarkers({{"useStartAndFinish", true}}, true, false));
    invokeOrFail(world, "AutoPathGenerator", "GeneratePath");
    Object* start = world.find("/Start");
    ASSERT_NE(start, nullptr);
    Vec3 e = start->transform().eulerAngles();
    EXPECT_NEAR(e.x, 10.0f, 1e-3f);
    EXPECT_NEAR(e.y, 20.0f, 1e-3f);
    // A lone marker survives because removal needs the pair. Its roll goes from 30 to 0, while
    // pitch, yaw and position stay.
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    expectVec(start->transform().position(), {1, 2, 3});
}

TEST(RandomRoad, UpdateStartAndFinishPlacesBothOnTheEndsWithoutRoll) {
    // A rolled road object: the path's rotations carry the roll, which the markers lose.
    json scene = withMarkers({{"xRandomness", 5.0f}}, true, true);
    scene["objects"][0]["rotation"] = {0, 0, 25};
    TestWorld world(scene);
    invokeOrFail(world, "AutoPathGenerator", "UpdateStartAndFinish");
    auto* road = world.get<RoadPath>("/Road");
    Object* start = world.find("/Start");
    Object* finish = world.find("/Finish");
    expectVec(start->transform().position(), road->pointAtDistance(0.0f));
    expectVec(finish->transform().position(), road->pointAtDistance(road->length()));
    for (auto [o, d] : {std::pair{start, 0.0f}, std::pair{finish, road->length()}}) {
        Vec3 want = toEuler(road->rotationAtDistance(d));
        // Without a visible roll in the path's rotation, the zero-roll check below would prove
        // nothing.
        ASSERT_GT(std::abs(want.z - 0.0f), 1.0f);  // the roll was there
        Vec3 got = o->transform().eulerAngles();
        EXPECT_NEAR(got.x, want.x, 1e-3f);
        EXPECT_NEAR(got.y, want.y, 1e-3f);
        // A roll just under zero may be read back as nearly 360. Folding handles it: 359.9999 +
        // 180 is 539.9999, modulo 360 that is 179.9999, and minus 180 it is -0.0001.
        EXPECT_NEAR(std::fmod(got.z + 180.0f, 360.0f) - 180.0f, 0.0f, 1e-3f);
    }
}

TEST(RandomRoad, UpdateStartAndFinishWithAMarkerMissingChangesNothing) {
    TestWorld world(withMarkers({}, false, true));
    invokeOrFail(world, "AutoPathGenerator", "UpdateStartAndFinish");
    Object* finish = world.find("/Finish");
    expectVec(finish->transform().position(), {4, 5, 6});
    // The roll of 30 is kept too, unlike in GeneratePath with useStartAndFinish, which levels a
    // lone marker.
    EXPECT_NEAR(finish->transform().eulerAngles().z, 30.0f, 1e-3f);
}

TEST(RandomRoad, BadSceneDataIsALoadErrorNamingTheField) {
    struct Case {
        const char* name;
        json scene;
        const char* expected;
    };
    // The case without a path also sets the mesh creator's pathCreator to null, so that reference
    // cannot be what stops the load before the generator's own check.
    const Case cases[] = {
        {"no points", randomRoad({{"amountOfPoints", 0}}),
         "amountOfPoints: must be at least 1, is 0"},
        {"no mesh creator", roadScene({roadPath(), component("AutoPathGenerator")}),
         "needs a RoadMeshCreator"},
        {"no path",
         roadScene({meshCreator({{"pathCreator", nullptr}}), component("AutoPathGenerator")}),
         "needs a RoadPath"},
        {"marker is the road", randomRoad({{"previousStartPrefab", "/Road"}}),
         "previousStartPrefab: must not be the generator's own object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error = test::loadError(c.scene);
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace sawline
