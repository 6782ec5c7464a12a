// Progress reports: kept in memory in order, appended to the file as JSON lines.

#include "platform/analytics.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace sawline {
namespace {

using nlohmann::json;

// Each line is parsed by itself, so a blank, cut-off or multi-line report makes json::parse throw
// and fails the test. A file that cannot be opened gives an empty vector.
std::vector<json> readLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(json::parse(line));
    return lines;
}

// Reports a short session: two level starts, a completion and a failure.
void playSession(ProgressAnalytics& analytics) {
    analytics.initialize();
    analytics.levelStarted(3, {{"level_name", "Canyon"}, {"attempt", 1}});
    // The level goes in as an ordinary parameter here, whereas levelStarted takes it as an
    // argument of its own. That is why the completion report has no top-level "level".
    analytics.levelCompleted({{"level", 3}, {"money", 120}, {"progress", 0.1f}, {"boss", true}});
    analytics.levelStarted(4, {});
    analytics.levelFailed({{"progress", 0.75f}, {"cause", std::string("saw")}});
}

// Every clock made by the fixture advances the same now_, so a second ProgressAnalytics in one
// test continues the time instead of restarting it. The step comes before the return: the first
// reading is 11.5 and the fifth 17.5, which also pins the clock to one reading per report.
class Analytics : public ::testing::Test {
  protected:
    std::function<double()> clock() {
        return [this] { return now_ += 1.5; };
    }

    test::TempDir dir_;
    Log log_;
    double now_ = 10.0;
};

TEST_F(Analytics, WritesOneJsonLinePerReport) {
    const auto file = dir_ / "analytics.jsonl";
    {
        // The inner scope destroys the object before the file is read.
        ProgressAnalytics analytics(file, log_, clock());
        playSession(analytics);
    }
    const std::vector<json> expected = {
        {{"event", "initialize"}, {"parameters", json::object()}, {"time", 11.5}},
        {{"event", "levelStarted"},
         {"level", 3},
         {"parameters", {{"attempt", 1}, {"level_name", "Canyon"}}},
         {"time", 13.0}},
        {{"event", "levelCompleted"},
         {"parameters", {{"boss", true}, {"level", 3}, {"money", 120}, {"progress", 0.1}}},
         {"time", 14.5}},
        {{"event", "levelStarted"}, {"level", 4}, {"parameters", json::object()}, {"time", 16.0}},
        {{"event", "levelFailed"},
         {"parameters", {{"cause", "saw"}, {"progress", 0.75}}},
         {"time", 17.5}},
    };
    auto lines = readLines(file);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i], expected[i]) << i;
    // Ints stay integers and a float is written with its own shortest digits.
    EXPECT_TRUE(lines[2]["parameters"]["money"].is_number_integer());
    // The raw text is needed because parsing hides how the number was written. "progress" sorts
    // last among the parameters, so the closing brace must follow 0.1 directly; a float widened to
    // double, 0.10000000149011612, would not match.
    std::ifstream raw(file);
    std::string text((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"progress\":0.1}"), std::string::npos) << text;

    // A later session appends to the same file.
    ProgressAnalytics again(file, log_, clock());
    again.initialize();
    // `again` is still alive here, so its report must reach the file without waiting for the
    // destructor.
    EXPECT_EQ(readLines(file).size(), expected.size() + 1);
    EXPECT_EQ(log_.count(), 0u);
}

TEST_F(Analytics, KeepsReportsInMemoryInOrder) {
    // An empty path means memory only, and the final log check expects that not to count as a
    // failure.
    ProgressAnalytics analytics({}, log_, clock());
    playSession(analytics);
    const auto& reports = analytics.reports();
    ASSERT_EQ(reports.size(), 5u);
    std::vector<std::string> events;
    for (const auto& r : reports)
        events.push_back(r.event);
    EXPECT_EQ(events, (std::vector<std::string>{"initialize", "levelStarted", "levelCompleted",
                                                "levelStarted", "levelFailed"}));
    EXPECT_EQ(reports[1].level, 3);
    EXPECT_FALSE(reports[2].level.has_value());
    // std::get throws if another type is held, so this also checks that the literal was stored as
    // a std::string.
    EXPECT_EQ(std::get<std::string>(reports[1].params.at("level_name")), "Canyon");
    EXPECT_EQ(std::get<float>(reports[4].params.at("progress")), 0.75f);
    EXPECT_EQ(reports[4].time, 17.5);
    EXPECT_EQ(toJson(reports[3]), (json{{"event", "levelStarted"},
                                        {"level", 4},
                                        {"parameters", json::object()},
                                        {"time", 16.0}}));
    EXPECT_EQ(log_.count(), 0u);
}

TEST_F(Analytics, NonFiniteFloatsBecomeNull) {
    // JSON has no NaN or infinity, hence the nulls. The time is not checked, so a constant clock
    // will do.
    ProgressAnalytics analytics({}, log_, [] { return 0.0; });
    analytics.levelFailed({{"progress", std::numeric_limits<float>::quiet_NaN()},
                           {"speed", std::numeric_limits<float>::infinity()}});
    EXPECT_EQ(toJson(analytics.reports()[0])["parameters"],
              (json{{"progress", nullptr}, {"speed", nullptr}}));
}

// The path is a function because it depends on a temporary directory that exists only once the
// test runs. `failure` is the text expected right after "analytics: ".
struct BadFile {
    const char* name;
    std::function<std::filesystem::path(const test::TempDir&)> path;
    const char* failure;
};

class AnalyticsBadFile : public ::testing::TestWithParam<BadFile> {};

// Two sessions make ten reports but only one log line, so neither later failures nor the second
// initialize may log again or clear the reports.
TEST_P(AnalyticsBadFile, LogsOnceAndKeepsReportingInMemory) {
    test::TempDir dir;
    const auto file = GetParam().path(dir);
    Log log;
    LogCapture capture(log);
    double now = 0.0;
    ProgressAnalytics analytics(file, log, [&now] { return now += 1.0; });
    playSession(analytics);
    playSession(analytics);
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string& line = capture.lines()[0];
    // rfind with position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(line.rfind(std::string("analytics: ") + GetParam().failure, 0), 0u) << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find("reports are kept in memory only"), std::string::npos) << line;
    EXPECT_EQ(analytics.reports().size(), 10u);
    EXPECT_EQ(analytics.reports().back().time, 10.0);
}

// The cases fail at successive stages: creating the directory, opening the file, writing to it.
// /dev/full is a Linux device that opens normally but fails writes with a no-space error.
INSTANTIATE_TEST_SUITE_P(
    Paths, AnalyticsBadFile,
    ::testing::Values(
        BadFile{"FileInThePath",
                [](const test::TempDir& dir) {
                    // The temporary stream closes at the end of the statement, leaving a regular
                    // file where a directory is needed.
                    std::ofstream(dir / "data") << "not a directory";
                    return dir / "data" / "analytics.jsonl";
                },
                "cannot create directory"},
        BadFile{"Directory", [](const test::TempDir& dir) { return dir.path(); }, "cannot open"},
        BadFile{"DiskFull", [](const test::TempDir&) { return std::filesystem::path("/dev/full"); },
                "cannot write"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace sawline
