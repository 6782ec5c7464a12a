// `sawline report`: a few bundled levels played by the autoplay player, a short campaign, the
// plot, and bad input.

#include "app/report.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <fstream>

#include "app/plot.h"
#include "support/temp_dir.h"
#include "support/test_world.h"

namespace sawline {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// One seed and one skill give a single run per level, so a test can predict the number of runs
// from its level range.
ReportOptions bundled() {
    ReportOptions o;
    o.contentRoot = test::repositoryContent();
    o.seeds = {1};
    o.skills = {1.0f};
    o.maxSeconds = 120.0;
    return o;
}

TEST(Report, PlaysEachLevelFromAFreshStoreInWorkers) {
    ReportOptions o = bundled();
    o.firstLevel = 1;
    o.lastLevel = 3;
    // With as many workers as levels, runs can finish in a different order from the one requested,
    // which is what the order check below relies on.
    o.jobs = 3;
    ReportResult r = runReport(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    ASSERT_EQ(r.runs.size(), 3u);
    for (std::size_t i = 0; i < r.runs.size(); ++i) {
        const LevelRun& run = r.runs[i];
        SCOPED_TRACE("level " + std::to_string(run.level));
        EXPECT_EQ(run.level,
                  static_cast<int>(i) + 1);  // in the order asked, whoever finished first
        EXPECT_TRUE(run.won);
        EXPECT_EQ(run.end, "win");
        // The tolerance of 0.02 s is slightly more than one frame at 60 frames per second (about
        // 0.0167 s).
        EXPECT_NEAR(run.seconds, static_cast<double>(run.frames) / 60.0, 0.02);
        // From a fresh store the player bought one upgrade (500 - 300) before the start.
        EXPECT_FLOAT_EQ(run.money - run.earned, 200.0f);
        EXPECT_GT(run.earned, 0.0f);
        EXPECT_GT(run.shots, 0);
        EXPECT_GE(run.score, 0);
        EXPECT_FALSE(run.gates.empty());
        // The fallback values differ from what is expected, so an absent key fails the check. That
        // is why maxScore falls back to -1: a score of 0 is allowed, and a fallback of 0 could
        // hide a missing key.
        EXPECT_EQ(run.storeChanges.value("tutValue", 0), 1);
        EXPECT_EQ(run.storeChanges.value("maxScore", -1), run.score);
        EXPECT_EQ(run.storeChanges.value("pressFireRateValue", 0), 1);
    }
    EXPECT_LT(r.runs[0].seconds, 30.0);
    EXPECT_GT(r.runs[1].seconds, r.runs[0].seconds);
    EXPECT_EQ(r.runs[0].station, "skipped");
    EXPECT_EQ(r.runs[0].cubes, 0);
    // The third level has the blocks, the conveyor and the station.
    EXPECT_EQ(r.runs[2].station, "success");
    EXPECT_GE(r.runs[2].cubes, 9);
}

TEST(Report, ACampaignCarriesTheStoreFromLevelToLevel) {
    ReportOptions o = bundled();
    o.campaign = 2;
    ReportResult r = runReport(o);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.runs.size(), 2u);
    EXPECT_EQ(r.runs[0].level, 1);
    EXPECT_EQ(r.runs[1].level, 2);
    // Level numbers start at 1 and levelIndex at 0, so level 2 has index 1.
    EXPECT_EQ(r.runs[1].levelIndex, 1);
    for (const LevelRun& run : r.runs) {
        EXPECT_TRUE(run.won);
        EXPECT_GT(run.memoryMb, 0.0);
        EXPECT_GT(run.frameMs, 0.0);
    }
    // The second level starts with what the first left, and the shop bought with it.
    EXPECT_EQ(r.runs[0].upgrades["pressFireRate"], 1);
    // The first level's purchase is carried over and counts as 1, so a sum of at least 2 means
    // something more was bought before level 2. Summing the three upgrades leaves open which one
    // the player chose.
    const int bought = r.runs[1].upgrades["pressFireRate"].get<int>() +
                       r.runs[1].upgrades["pressRange"].get<int>() +
                       r.runs[1].upgrades["pressBuySaw"].get<int>();
    EXPECT_GE(bought, 2);
    EXPECT_TRUE(r.runs[1].storeChanges.contains("moneyValue"));
}

TEST(Report, BadInputIsOneErrorAndNoRun) {
    struct Case {
        const char* what;
        ReportOptions options;
        std::string error;
    };
    std::vector<Case> cases;
    ReportOptions outside = bundled();
    // One past the end: the scene has levels 1 to 10. Setting both bounds makes the range a single
    // level, reported as "11-11".
    outside.firstLevel = outside.lastLevel = 11;
    cases.push_back(
        {"a level past the last", outside, "levels 11-11 are outside the scene's levels 1-10"});
    ReportOptions noSeeds = bundled();
    noSeeds.seeds.clear();
    cases.push_back({"no seeds", noSeeds, "--seeds and --skills need at least one value each"});
    ReportOptions noLevels = bundled();
    noLevels.scene = "stack";
    cases.push_back({"a scene without levels", noLevels,
                     "scene stack has no LevelManager, so it has no levels to report"});
    ReportOptions missing = bundled();
    missing.scene = "nowhere";
    cases.push_back({"a missing scene", missing, "nowhere.json"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportResult r = runReport(c.options);
        EXPECT_EQ(r.exitCode, 1);
        // A substring search, because the missing-scene case fixes no more than the file name
        // within the message.
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        EXPECT_TRUE(r.runs.empty());
    }
}

TEST(Report, ThePlotDrawsMoneyAsALineAndTimeAsBars) {
    const std::vector<PlotPoint> points = {{1, 300, 24}, {2, 900, 28}, {3, 600, 33}};
    PlotImage image = drawPlot(points, "test", nullptr, 300, 200);
    ASSERT_EQ(image.rgba.size(), 300u * 200u * 4u);
    // Counts the pixels whose red, green and blue pass the given test. The buffer holds four bytes
    // per pixel, hence the step of 4; alpha is ignored.
    auto count = [&](auto test) {
        int n = 0;
        for (std::size_t i = 0; i < image.rgba.size(); i += 4)
            n += test(image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]);
        return n;
    };
    // The colour ranges are loose so that pixels blended with the background at the line's edges
    // can still count. The limits on the totals are lower bounds, not exact areas.
    const int blue = count([](int r, int g, int b) { return r < 80 && b > 170 && g < 140; });
    const int orange =
        count([](int r, int g, int b) { return r > 220 && g > 120 && g < 180 && b < 90; });
    EXPECT_GT(blue, 100);
    EXPECT_GT(orange, 1500);  // three bars, the tallest reaching most of the chart

    test::TempDir dir;
    std::string error, warning;
    // The font path does not exist. That costs the labels and sets a warning, but the image is
    // still written and the call succeeds.
    ASSERT_TRUE(writePlot(dir / "p.png", points, "test", dir / "no-font.ttf", error, warning))
        << error;
    EXPECT_NE(warning, "");  // labels left out, said once
    std::ifstream png(dir / "p.png", std::ios::binary);
    char head[24] = {};
    png.read(head, sizeof(head));
    EXPECT_EQ(std::string(head + 1, 3), "PNG");
    // Plain char may be signed. A byte of 0x80 or more would then widen to a negative int and
    // spoil the OR below, so it is made unsigned first.
    const auto byte = [&](int i) { return static_cast<unsigned char>(head[i]); };
    // A PNG starts with an 8-byte signature, then the length and type of the IHDR chunk at 4 bytes
    // each, so the big-endian width sits at bytes 16 to 19. Here 960 is 0x03C0: 3 * 256 + 192.
    EXPECT_EQ(byte(16) << 24 | byte(17) << 16 | byte(18) << 8 | byte(19), 960);
    // A regular file stands where the path needs a directory, so the image cannot be created and
    // the error must name it.
    test::writeFile(dir / "file", "");
    EXPECT_FALSE(writePlot(dir / "file" / "p.png", points, "test", "", error, warning));
    EXPECT_NE(error.find("p.png"), std::string::npos) << error;
}

struct Exec {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the program through the shell and collects its exit code and both output streams from files
// in dir. Arguments are wrapped in single quotes without escaping, so they must not contain one. A
// later call with the same dir overwrites the earlier output, which has already been copied into
// the returned Exec.
Exec runBinary(const std::vector<std::string>& args, const test::TempDir& dir) {
    std::string cmd = "'" + std::string(SAWLINE_BINARY) + "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    cmd += " > '" + (dir / "out.txt").string() + "' 2> '" + (dir / "err.txt").string() + "'";
    int status = std::system(cmd.c_str());
    // std::system returns a wait status, not an exit code. WEXITSTATUS has meaning only after a
    // normal exit; otherwise -1 is reported.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, test::readFile(dir / "out.txt"),
            test::readFile(dir / "err.txt")};
}

TEST(Report, CommandLinePrintsJsonOrCsvAndRejectsBadRanges) {
    test::TempDir dir;
    Exec j = runBinary({"report", "--level", "1", "--seeds", "4", "--skills", "1", "--json"}, dir);
    ASSERT_EQ(j.exitCode, 0) << j.err;
    json out = json::parse(j.out);
    ASSERT_EQ(out["runs"].size(), 1u);
    EXPECT_EQ(out["runs"][0]["seed"], 4);
    EXPECT_EQ(out["levels"][0]["wins"], 1);

    Exec c = runBinary({"report", "--level", "1", "--seeds", "4", "--skills", "1", "--csv"}, dir);
    ASSERT_EQ(c.exitCode, 0) << c.err;
    EXPECT_EQ(c.out.rfind("level,levelIndex,seed,skill,won,end,", 0), 0u) << c.out;
    // Two line ends: the header and the row of the single run.
    EXPECT_EQ(std::count(c.out.begin(), c.out.end(), '\n'), 2);

    // A reversed range, one that starts below 1, and one that is not numeric. Each leaves standard
    // output empty and puts one line on standard error.
    for (const char* range : {"3-1", "0-2", "a-b"}) {
        Exec bad = runBinary({"report", "--levels", range}, dir);
        EXPECT_EQ(bad.exitCode, 1);
        EXPECT_EQ(bad.out, "");
        EXPECT_EQ(bad.err,
                  std::string("sawline: --levels must be a range A-B of level numbers with "
                              "1 <= A <= B (got \"") +
                      range + "\")\n");
    }
}

}  // namespace
}  // namespace sawline
