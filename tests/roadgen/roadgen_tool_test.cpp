// The road-building tool: the report on the demo scene, reproducible seeds, and its errors.

#include "app/roadgen_tool.h"

#include <gtest/gtest.h>

#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;

// An empty generator name leaves the choice to the object: on "/Road" the zig-zag generator is
// then reported, while "random" asks for the other one by name.
RoadgenOptions demo(std::string generator = "", std::uint64_t seed = 1) {
    RoadgenOptions o;
    o.contentRoot = test::repositoryContent();
    o.scene = "roadgen_demo";
    o.object = "/Road";
    o.generator = std::move(generator);
    o.seed = seed;
    return o;
}

TEST(RoadgenTool, ReportsTheZigZagRoadOfTheDemoScene) {
    RoadgenResult r = buildRoad(demo());
    // Stops here on a failed build, so the checks below read only a finished report.
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const json& rep = r.report;
    EXPECT_EQ(rep["generator"], "AutoZigZagPathGenerator");
    EXPECT_EQ(rep["anchorCount"], 2 + 5 * 10);  // seven corners, ten arc points per inner one
    EXPECT_EQ(rep["anchors"].size(), 52u);
    // The point count is read from the report, not fixed, so the mesh checks are ratios: 22
    // vertices per point, and index counts per stretch between neighbouring points, of which there
    // is one fewer. Ten points would mean 220 vertices and 6 * 9 = 54 indices in the first
    // submesh.
    const std::size_t points = rep["vertexPath"]["points"];
    EXPECT_EQ(rep["mesh"]["vertices"], 22 * points);
    const json& subs = rep["mesh"]["submeshes"];
    // Must hold before subs[4] is indexed below.
    ASSERT_EQ(subs.size(), 5u);
    EXPECT_EQ(subs[0]["indices"], 6 * (points - 1));
    EXPECT_EQ(subs[2]["indices"], 12 * (points - 1));
    EXPECT_EQ(subs[3]["indices"], 36 * (points - 1));
    EXPECT_EQ(subs[0]["material"], "Road");
    EXPECT_EQ(subs[4]["material"], "Kerb");
    EXPECT_EQ(rep["mesh"]["holder"], "/Road/Road Mesh Holder");
    EXPECT_TRUE(rep["mesh"]["convexCollider"]);
    // Each of the five arcs (radius 6) cuts 12 units of corner down to a quarter circle.
    EXPECT_NEAR(rep["vertexPath"]["length"].get<float>(), 150.0f - 5.0f * (12.0f - 3.0f * 3.14159f),
                0.5f);
    // The start and finish objects stand on the path's ends.
    EXPECT_EQ(rep["startObject"]["path"], "/Road/Road Start");
    EXPECT_EQ(rep["startObject"]["position"], rep["start"]["position"]);
    EXPECT_EQ(rep["finishObject"]["position"], rep["finish"]["position"]);
    EXPECT_TRUE(rep["log"].empty());
}

TEST(RoadgenTool, ASeedReproducesTheRoad) {
    json a = buildRoad(demo("random", 9)).report;
    json b = buildRoad(demo("random", 9)).report;
    json c = buildRoad(demo("random", 10)).report;
    EXPECT_EQ(a["generator"], "AutoPathGenerator");
    EXPECT_EQ(a["anchorCount"], 6);
    // Compares the whole reports, mesh figures and log included, not just the anchors.
    EXPECT_EQ(a, b);
    // Only the anchors are compared, so a difference elsewhere in the report cannot satisfy the
    // check.
    EXPECT_NE(a["anchors"], c["anchors"]);
}

TEST(RoadgenTool, BadInputIsOneErrorLine) {
    struct Case {
        const char* name;
        RoadgenOptions options;
        const char* expected;
    };
    RoadgenOptions badGenerator = demo("spiral");
    RoadgenOptions noObject = demo();
    noObject.object = "/Nowhere";
    // Naming a generator the object lacks gives an error about that component; an empty name on
    // "/Rider" gives the general one.
    RoadgenOptions noZigZag = demo("zigzag");
    noZigZag.object = "/Hills";
    RoadgenOptions noGenerator = demo();
    noGenerator.object = "/Rider";
    RoadgenOptions noScene = demo();
    noScene.scene = "no_such_scene";
    const Case cases[] = {
        {"generator", badGenerator, "--generator must be zigzag or random"},
        {"object", noObject, "has no object /Nowhere"},
        {"zigzag", noZigZag, "/Hills has no AutoZigZagPathGenerator"},
        {"none", noGenerator, "/Rider has no road generator"},
        {"scene", noScene, "no_such_scene"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RoadgenResult r = buildRoad(c.options);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.error.find(c.expected), std::string::npos) << r.error;
        // The message is printed behind a "sawline roadgen: " prefix, so a line break would split
        // the output.
        EXPECT_EQ(r.error.find('\n'), std::string::npos);
    }
}

TEST(RoadgenTool, PrintsTheReportAsJson) {
    testing::internal::CaptureStdout();
    int code = runRoadgenTool(demo("random"));
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, 0);
    // Parsing throws if anything besides the JSON report reached stdout, which fails the test.
    json parsed = json::parse(out);
    EXPECT_EQ(parsed["object"], "/Road");
    // Stderr is captured only around the failing run, whose exit code must be 1.
    testing::internal::CaptureStderr();
    EXPECT_EQ(runRoadgenTool(demo("spiral")), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("sawline roadgen: "), std::string::npos);
}

}  // namespace
}  // namespace sawline
