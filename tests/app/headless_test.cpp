// The headless runner and the command line: the summary, input and scene errors, validation,
// and the default content played end to end.

#include "app/headless.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace sawline {
namespace {

using test::readFile;
using test::TempDir;
using test::writeFile;

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the game without a window in two ways: by calling runHeadless in the test's process and
// reading the result it returns, and by starting the executable through the shell and reading its
// exit code, stdout and stderr. Both take their scenes from the game's own content, from fixtures
// or from a temporary folder that also holds the scripts and captured output. The checks share one
// scheme of exit codes: 0 for a finished run, 1 for input refused before the first frame, and 2
// for a run stopped by a failed invocation, which still gives a summary.
fs::path content() {
    return fs::path(SAWLINE_TEST_DIR) / ".." / "content";
}
fs::path fixtures() {
    return fs::path(SAWLINE_TEST_DIR) / "fixtures";
}

// The exit code stays -1 unless the process ended by itself, so a crash can't pass for one of the
// game's own codes.
struct Exec {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs the game's executable with `args` (each passed as one quoted word) from the folder
// that holds the content, as a developer would.
Exec runBinary(const std::vector<std::string>& args, const TempDir& dir) {
    // Relative arguments such as content/scripts/flow_demo.jsonl resolve from this folder. The
    // single quotes keep the shell away from characters like # and [, so an argument must not hold
    // a single quote itself.
    std::string cmd =
        "cd '" + (fs::path(SAWLINE_TEST_DIR) / "..").string() + "' && '" + SAWLINE_BINARY + "'";
    for (const std::string& a : args)
        cmd += " '" + a + "'";
    // The two files are overwritten by each run in the same folder, so they are read back before
    // this function returns.
    fs::path out = dir.path() / "stdout.txt";
    fs::path err = dir.path() / "stderr.txt";
    cmd += " > '" + out.string() + "' 2> '" + err.string() + "' < /dev/null";
    // system() returns a wait status and not the exit code, hence the macros below.
    int status = std::system(cmd.c_str());
    Exec r;
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile(out);
    r.err = readFile(err);
    return r;
}

// "event level {parameters}" for every report of a summary.
std::vector<std::string> reportsOf(const json& summary) {
    // Level and parameters are added when there are any: a report with both reads `levelStarted 1
    // {"LevelStarted":1}`, one with neither just `initialize`.
    std::vector<std::string> out;
    for (const json& r : summary.at("analytics")) {
        std::string s = r.at("event").get<std::string>();
        if (r.contains("level")) s += " " + r["level"].dump();
        if (!r.at("parameters").empty()) s += " " + r["parameters"].dump();
        out.push_back(s);
    }
    return out;
}

// What the flow demo reports, in order. The 100-frame runs must give the whole list, and the
// 65-frame run the first three.
const std::vector<std::string> kDemoReports = {
    "initialize", "levelStarted 1 {\"LevelStarted\":1}", "levelCompleted {\"LevelCompleted\":1}",
    "initialize",  // the next level's scene
};

TEST(HeadlessRun, DefaultContentPlaysStartWinAndTheNextLevel) {
    HeadlessOptions opt;
    opt.contentRoot = content();
    opt.scene = "flow";
    opt.input = content() / "scripts" / "flow_demo.jsonl";
    opt.frames = 100;
    // The last path leads to no object on purpose: a dump of it must give null and not fail the
    // run.
    opt.dump = {"/Managers", "/Levels/Level1", "/Levels/Level2", "/Nowhere"};
    HeadlessResult r = runHeadless(opt);
    // A fatal check, as a refused run has a null summary and the lookups below would have nothing
    // to read.
    ASSERT_EQ(r.exitCode, 0) << r.error;
    const json& s = r.summary;
    EXPECT_EQ(s["frames"], 100);
    EXPECT_EQ(s["scene"], "flow");
    EXPECT_EQ(reportsOf(s), kDemoReports);
    EXPECT_EQ(s["store"], (json{{"LEVEL", 1}, {"LEVELTEXT", 2}}));
    EXPECT_EQ(s["gameState"], "None");  // the new level waits for its start
    EXPECT_FALSE(s["objects"]["/Levels/Level1"]["activeInHierarchy"].get<bool>());
    EXPECT_TRUE(s["objects"]["/Levels/Level2"]["activeInHierarchy"].get<bool>());
    EXPECT_TRUE(s["objects"]["/Nowhere"].is_null());
    // Set when the StateManager turns up. Without it, a dump that lacks the component would skip
    // the checks in the loop and still pass.
    bool sawState = false;
    for (const json& c : s["objects"]["/Managers"]["components"]) {
        if (c["type"] == "StateManager") {
            sawState = true;
            EXPECT_EQ(c["fields"]["gameState"], "None");
            EXPECT_EQ(c["fields"]["enabled"], true);
        }
    }
    EXPECT_TRUE(sawState);
    EXPECT_TRUE(s["logLines"].is_number_unsigned());
}

TEST(HeadlessRun, GameStateIsReportedBeforeTheReload) {
    HeadlessOptions opt;
    opt.contentRoot = content();
    opt.scene = "flow";
    opt.input = content() / "scripts" / "flow_demo.jsonl";
    // Frame 65 lies after the win and before the next level loads: the state is still OnWin, the
    // second "initialize" has not been reported, and LEVEL is 0 where the 100-frame run ends with
    // 1.
    opt.frames = 65;
    HeadlessResult r = runHeadless(opt);
    ASSERT_EQ(r.exitCode, 0) << r.error;
    EXPECT_EQ(r.summary["gameState"], "OnWin");
    EXPECT_EQ(reportsOf(r.summary),
              std::vector<std::string>(kDemoReports.begin(), kDemoReports.begin() + 3));
    EXPECT_EQ(r.summary["store"], (json{{"LEVEL", 0}}));
}

TEST(HeadlessRun, BadScriptStopsBeforeAnyFrame) {
    TempDir dir;
    fs::path script = dir.path() / "bad.jsonl";
    writeFile(script,
              "{\"frame\": 1}\n{\"frame\": 2, \"touches\": [{\"phase\": \"tap\", \"x\": 0, "
              "\"y\": 0}]}\n");
    HeadlessOptions opt;
    opt.contentRoot = content();
    opt.input = script;
    HeadlessResult r = runHeadless(opt);
    EXPECT_EQ(r.exitCode, 1);
    // rfind with position 0 finds a match at the very start or nowhere, so this is a "starts with"
    // check that leaves the rest of the message open.
    EXPECT_EQ(r.error.rfind(script.string() + ":2: touch \"phase\"", 0), 0u) << r.error;
    EXPECT_TRUE(r.summary.is_null());
}

TEST(HeadlessRun, BadSceneIsOneErrorAndNoRun) {
    TempDir dir;
    // main.json is what runs when no scene is named. Its one fault is a level path that leads to
    // no object, and the error must point to that entry inside the JSON.
    writeFile(
        dir.path() / "scenes" / "main.json",
        R"({"objects": [{"name": "M", "components": [{"type": "LevelManager", "levels": ["/X"]}]}]})");
    HeadlessOptions opt;
    opt.contentRoot = dir.path();
    HeadlessResult r = runHeadless(opt);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(
        r.error.find("scenes/main.json: /objects/0/components/0/levels/0: no object named \"X\""),
        std::string::npos)
        << r.error;
    EXPECT_TRUE(r.summary.is_null());
}

TEST(HeadlessRun, FailedInvocationStopsTheRunInItsFrame) {
    TempDir dir;
    fs::path script = dir.path() / "play.jsonl";
    // A good call in frame 3, one on a missing object in frame 5 and a win in frame 6. OnStart at
    // the end shows that the first call worked and that the win was never reached.
    writeFile(script,
              "{\"frame\": 3, \"invoke\": [{\"object\": \"/UI/StartButton\", \"component\": "
              "\"StartEvent\", \"op\": \"OnMouseDowns\"}]}\n"
              "{\"frame\": 5, \"invoke\": [{\"object\": \"/UI/Missing\", \"component\": "
              "\"StartEvent\", \"op\": \"OnMouseDowns\"}]}\n"
              "{\"frame\": 6, \"invoke\": [{\"object\": \"/Managers\", \"component\": "
              "\"GameManager\", \"op\": \"WinGame\"}]}\n");
    HeadlessOptions opt;
    opt.contentRoot = content();
    opt.scene = "flow";
    opt.input = script;
    opt.frames = 50;
    HeadlessResult r = runHeadless(opt);
    EXPECT_EQ(r.exitCode, 2);
    std::string why = script.string() + ":2 (frame 5): no object at \"/UI/Missing\"";
    EXPECT_EQ(r.error, why);
    // The failing frame is counted, so 5 and not 4; the other 45 frames asked for are not run.
    EXPECT_EQ(r.summary["frames"], 5);
    EXPECT_EQ(r.summary["error"], why);
    EXPECT_EQ(r.summary["gameState"], "OnStart");
}

TEST(HeadlessRun, RejectsAFrameTimeOutOfRange) {
    // Zero, a negative step and a step of 2 s must each be refused, with an error that names the
    // option.
    for (float dt : {0.0f, -1.0f, 2.0f}) {
        HeadlessOptions opt;
        opt.contentRoot = content();
        opt.frameTime = dt;
        HeadlessResult r = runHeadless(opt);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.error.find("--dt"), std::string::npos);
    }
}

TEST(CommandLine, RunHeadlessPrintsTheSummary) {
    TempDir dir;
    Exec r = runBinary({"run", "--headless", "--scene", "flow", "--input",
                        "content/scripts/flow_demo.jsonl", "--frames", "100"},
                       dir);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole of stdout is parsed, so one stray line beside the summary would fail the test.
    json s = json::parse(r.out);
    EXPECT_EQ(s["frames"], 100);
    EXPECT_EQ(reportsOf(s), kDemoReports);
    EXPECT_EQ(s["store"], (json{{"LEVEL", 1}, {"LEVELTEXT", 2}}));
}

TEST(CommandLine, BadInputExitsWithOneError) {
    TempDir dir;
    fs::path script = dir.path() / "bad.jsonl";
    // Each line is valid alone; the fault is that frame 1 follows frame 2.
    writeFile(script, "{\"frame\": 2}\n{\"frame\": 1}\n");
    Exec r = runBinary(
        {"--content", content().string(), "run", "--headless", "--input", script.string()}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "sawline: " + script.string() +
                         ":2: frame 1 comes after frame 2; lines must be in frame order\n");

    writeFile(script,
              "{\"frame\": 1, \"invoke\": [{\"object\": \"/Nope\", \"component\": "
              "\"GameManager\", \"op\": \"WinGame\"}]}\n");
    r = runBinary({"--content", content().string(), "run", "--headless", "--scene", "flow",
                   "--input", script.string()},
                  dir);
    // A failure during the run, unlike the script error above, still prints the summary on stdout,
    // while the reason goes to stderr.
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(json::parse(r.out)["frames"], 1);
    EXPECT_NE(r.err.find(":1 (frame 1): no object at \"/Nope\""), std::string::npos) << r.err;

    r = runBinary({"run", "--headless", "--frames", "many"}, dir);
    // Loose checks: a value that is not a number must fail and name the option, but the wording
    // and the exact code are left open.
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("--frames"), std::string::npos) << r.err;
}

TEST(CommandLine, ValidateReportsTheErrorOrOk) {
    TempDir dir;
    Exec good = runBinary({"--content", content().string(), "validate", "flow"}, dir);
    EXPECT_EQ(good.exitCode, 0) << good.err;
    EXPECT_EQ(good.out.rfind("ok: ", 0), 0u) << good.out;

    // validate takes a path to a scene file as well as a scene name such as "flow" above.
    fs::path bad = fixtures() / "scenes" / "bad_level_manager.json";
    Exec r = runBinary({"--content", fixtures().string(), "validate", bad.string()}, dir);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("bad_level_manager.json: /objects/0/components/1/levels: a LevelManager "
                         "needs at least one level object"),
              std::string::npos)
        << r.err;
    // One newline means the error is a single line.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1);
}

TEST(HeadlessRun, TracesOfOneScriptAndSeedAreByteIdentical) {
    TempDir dir;
    // Makes one complete run and returns its trace as text. Apart from the two output names, the
    // runs have equal options, so a difference between their traces must come from the game
    // itself.
    auto traced = [&](const std::string& name) {
        HeadlessOptions opt;
        opt.contentRoot = content();
        opt.input = content() / "scripts" / "level_demo.jsonl";
        opt.frames = 240;
        opt.seed = 7;
        opt.trace = dir / name;
        // Covers the forms a field can take: `.*` for all fields of a component, which gives an
        // object in the trace, and a single field, such as a position with its three numbers.
        opt.traceFields = {"/Carrier#RoadFollower.*", "/Carrier/Runner#Transform.position",
                           "/Carrier/Runner/Character/Hand#Animator.states",
                           "/Managers#GameController.money"};
        opt.logFile = dir / (name + ".log");
        opt.logFrames = true;
        HeadlessResult r = runHeadless(opt);
        EXPECT_EQ(r.exitCode, 0) << r.error;
        return readFile(dir / name);
    };
    const std::string first = traced("a.jsonl");
    EXPECT_EQ(first, traced("b.jsonl"));

    std::istringstream lines(first);
    std::string line;
    std::uint64_t frame = 0;
    double time = 0.0;
    while (std::getline(lines, line)) {
        json j = json::parse(line);
        // Frames count from 1 without gaps, and the time must grow with each line.
        EXPECT_EQ(j["frame"], ++frame);
        EXPECT_GT(j["time"].get<double>(), time);
        time = j["time"].get<double>();
        // One value for each of the four trace fields asked for.
        ASSERT_EQ(j["values"].size(), 4u);
        EXPECT_TRUE(j["values"]["/Carrier#RoadFollower.*"].contains("travelledDistance"));
        EXPECT_EQ(j["values"]["/Carrier/Runner#Transform.position"].size(), 3u);
    }
    EXPECT_EQ(frame, 240u);
    // The start tap comes at frame 5; the runner is moving by the last frame.
    json last = json::parse(first.substr(first.rfind('\n', first.size() - 2) + 1));
    EXPECT_GT(last["values"]["/Carrier#RoadFollower.*"]["travelledDistance"].get<float>(), 20.0f);

    // Every mirrored log line starts with the frame it was written in, in frame order.
    std::istringstream log(readFile(dir / "a.jsonl.log"));
    std::uint64_t logFrame = 0;
    int logged = 0;
    while (std::getline(log, line)) {
        ++logged;
        ASSERT_EQ(line.rfind("[frame ", 0), 0u) << line;
        // "[frame " is 7 characters long, and stoull stops at the first character that is not a
        // digit.
        const std::uint64_t n = std::stoull(line.substr(7));
        // Equal is allowed, because one frame can write several lines.
        EXPECT_GE(n, logFrame);
        EXPECT_LE(n, 240u);
        logFrame = n;
    }
    // An empty log would pass the loop without a single check.
    EXPECT_GT(logged, 0);
}

TEST(CommandLine, TraceAndAutoplayFlagsAreChecked) {
    TempDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string error;
    };
    // These messages are compared whole, unlike the one at the end. The last case fails because
    // the folder "no" was never created, so the trace file cannot be opened.
    const std::vector<Case> cases = {
        {{"run", "--headless", "--trace-field", "/Carrier#RoadFollower.speed"},
         "sawline: --trace-field needs --trace FILE.jsonl\n"},
        {{"run", "--headless", "--trace", (dir / "t.jsonl").string(), "--trace-field",
          "/Carrier#RoadFollower.sped"},
         "sawline: --trace-field /Carrier#RoadFollower.sped: RoadFollower has no field "
         "\"sped\"\n"},
        {{"run", "--headless", "--dump", "/Saws/Saw0[one]"},
         "sawline: --dump: the object path \"/Saws/Saw0[one]\" has a malformed part "
         "\"Saw0[one]\" (a name, or a name and an index such as Saw0[3])\n"},
        {{"run", "--headless", "--trace", (dir / "no" / "t.jsonl").string()},
         "sawline: cannot write the trace file " + (dir / "no" / "t.jsonl").string() + "\n"},
    };
    for (const Case& c : cases) {
        // Names the case by its last argument, which is the one at fault or next to it.
        SCOPED_TRACE(c.args.back());
        Exec r = runBinary(c.args, dir);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.error);
    }
    Exec r = runBinary({"run", "--headless", "--skill", "0.5"}, dir);
    EXPECT_EQ(r.exitCode, 1);
    // A skill without autoplay would have no player to act on, so the run is refused. Just the key
    // phrase is checked here.
    EXPECT_NE(r.err.find("--skill requires --autoplay"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace sawline
