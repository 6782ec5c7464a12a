/*
 * Declares the options of every subcommand, parses the arguments once and hands the filled option
 * structs to the tool that does the work. Schema is served before the content root is looked up;
 * validate, report and roadgen follow, and whatever is left is a run. A run then splits into a
 * window or a headless session, each refusing the flags that only the other understands. Errors go
 * to stderr with a non-zero return value, which leaves stdout to the results.
 */
#include "app/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/headless.h"
#include "app/report.h"
#include "app/roadgen_tool.h"
#include "app/window_game.h"
#include "game/register_game.h"
#include "platform/assets_location.h"
#include "platform/registry.h"
#include "platform/runtime.h"
#include "platform/scene.h"
#include "platform/scenedata.h"
#include "platform/schema.h"

namespace sawline {

namespace {

// "720x1280" into its two numbers; false when it is not a size a window can take.
bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char x = 0, rest = 0;
    // The last %c catches trailing text: "720x1280" fills exactly three fields, "720x1280p" four
    // and "720" one, so only the first passes.
    if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X'))
        return false;
    if (w < 90 || h < 160 || w > 8192 || h > 8192) return false;
    // The outputs are written only once everything has passed, so a refused size leaves the
    // caller's values alone.
    width = w;
    height = h;
    return true;
}

// Goes on after a bad scene so that one call reports all load errors; the result is 1 if at least
// one scene failed.
int validate(const std::vector<std::string>& scenes, const std::filesystem::path& content) {
    Registry registry;
    registerAllComponents(registry);
    int failures = 0;
    for (const std::string& s : scenes) {
        // Each scene gets a Runtime of its own, so nothing loaded for one carries over to the
        // next.
        RuntimeConfig config;
        config.contentRoot = content;
        Runtime runtime(registry, config);
        std::filesystem::path file(s);
        // A bare name such as Main becomes scenes/Main.json under the content root; a path ending
        // in .json is used as given.
        if (file.extension() != ".json") file = content / "scenes" / (s + ".json");
        try {
            std::unique_ptr<Scene> scene = loadSceneFile(runtime, file);
            std::cout << "ok: " << file.string() << " (" << scene->objectCount() << " objects)\n";
        } catch (const LoadError& e) {
            std::cerr << e.what() << "\n";
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// --help-all gives each subcommand a heading of its own ("sawline run:") followed by its options,
// so that the manual page, made from this text by help2man, has a section per subcommand.
class HelpFormatter : public CLI::Formatter {
  public:
    std::string make_subcommands(const CLI::App* app, CLI::AppFormatMode mode) const override {
        if (mode != CLI::AppFormatMode::All) return CLI::Formatter::make_subcommands(app, mode);
        std::string out;
        // The empty filter makes CLI11 return all declared subcommands; the call without an
        // argument would return only those that were parsed.
        for (const CLI::App* sub : app->get_subcommands({}))
            out += "\n" + make_expanded(sub);
        return out;
    }
    std::string make_expanded(const CLI::App* sub) const override {
        std::string options = make_positionals(sub) + make_groups(sub, CLI::AppFormatMode::Sub);
        // Drops the two default group titles so that the options stand directly under the
        // subcommand's own heading. Only the first occurrence of each is replaced, and groups with
        // other names keep their titles.
        for (const char* label : {"\nPositionals:\n", "\nOptions:\n"}) {
            if (auto at = options.find(label); at != std::string::npos)
                options.replace(at, std::string(label).size(), "\n");
        }
        return "sawline " + sub->get_display_name(true) + ":\n  " + sub->get_description() + "\n" +
               options;
    }
};

int printSchema(const std::filesystem::path& output) {
    Registry registry;
    registerAllComponents(registry);
    std::string text = contentSchema(registry).dump(2) + "\n";
    if (output.empty()) {
        std::cout << text;
        return std::cout ? 0 : 1;
    }
    // Binary mode keeps the line ends as "\n" on every platform.
    std::ofstream out(output, std::ios::binary);
    // This covers a failed open too: the stream is then already in a failed state and the
    // insertion does nothing.
    if (!(out << text)) {
        std::cerr << "sawline: cannot write the schema to " << output.string() << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

int runCli(int argc, char** argv) {
    CLI::App app{
        "Sawline: a runner-shooter on a curved road. Without a subcommand, `run` is assumed."};
    app.name("sawline");  // not argv[0]: the help (and the manual page) shows the command's name
    // Zero is allowed because a bare `sawline` means run with its defaults. The flags of run
    // belong to its subcommand, so using them takes the word `run`.
    app.require_subcommand(0, 1);
    // CLI11 copies the formatter and the help flags into a subcommand when it is created, so these
    // settings must come before the first add_subcommand.
    app.formatter(std::make_shared<HelpFormatter>());
    app.set_version_flag("--version", "sawline " SAWLINE_VERSION);
    app.set_help_all_flag("--help-all", "print the help of every subcommand as well");
    std::filesystem::path content;
    app.add_option("--content", content,
                   "content root (scenes, templates); default: $SAWLINE_CONTENT, else the "
                   "installed content beside the executable")
        ->check(CLI::ExistingDirectory);

    // CLI11 keeps references to the variables bound below and writes to them during parse, so they
    // must live until then. An option that is not given leaves its variable at the default set
    // here.
    HeadlessOptions run;
    bool headless = false;
    std::filesystem::path summaryFile;
    CLI::App* runCmd = app.add_subcommand(
        "run", "play a scene: in a window where a display is, else (or with --headless) headless");
    bool window = false;
    WindowOptions play;
    std::string size;
    std::vector<std::uint64_t> screenshotFrames;
    auto* headlessFlag =
        runCmd->add_flag("--headless", headless, "run without a window at a fixed frame time");
    // Giving both --window and --headless is a parse error, so later code never sees the two set
    // together.
    runCmd->add_flag("--window", window, "open the window (fail when none can open)")
        ->excludes(headlessFlag);
    runCmd->add_option("--screenshot", play.screenshot, "window: write a frame to this PNG");
    runCmd
        ->add_option("--screenshot-frame", screenshotFrames,
                     "window: the frame to capture (default: the last of --frames, else 60); "
                     "several frames write FILE-N.png each")
        ->check(CLI::Range(1ull, 100000000ull));
    runCmd->add_flag("--stats", play.stats, "window: print frame timings as JSON at the end");
    runCmd->add_option("--size", size, "window: size in points, WxH (default 720x1280)");
    runCmd->add_flag("--uncapped", play.uncapped, "window: no vsync and no frame limiter");
    runCmd->add_option("--font", play.font, "window: the font file for text");
    runCmd->add_option("--scene", run.scene, "scene name under content/scenes, or a .json file");
    runCmd->add_option("--store", run.store,
                       "progress store file (headless default: in memory; window: the player's)");
    runCmd->add_option("--analytics", run.analytics, "analytics JSON Lines file");
    runCmd->add_option("--input", run.input, "input script (JSON Lines)")->check(CLI::ExistingFile);
    runCmd->add_option("--frames", run.frames, "frames to run")
        ->check(CLI::Range(0ull, 100000000ull));
    // HeadlessSession::open tests the frame time again, for callers that do not come through this
    // command line.
    runCmd->add_option("--dt", run.frameTime, "frame time in seconds")
        ->check(CLI::Range(0.0001f, 1.0f));
    runCmd->add_option("--seed", run.seed, "random seed");
    runCmd->add_option("--dump", run.dump, "object path whose components the summary reports");
    runCmd->add_option("--summary", summaryFile, "write the JSON summary to this file");
    runCmd->add_option("--log", run.logFile, "write the diagnostic log to this file");
    runCmd->add_flag("--log-stderr", run.logToStderr, "echo the diagnostic log to stderr");
    runCmd->add_flag("--log-frames", run.logFrames,
                     "start each line of --log and --log-stderr with its frame number");
    // 0 stands for "not given"; the check below lets no user value under 1 through.
    int runLevel = 0;
    runCmd
        ->add_option("--level", runLevel,
                     "headless: play this level (1-based), stored as the current one first")
        ->check(CLI::Range(1, 100000));
    bool autoplay = false;
    float skill = 1.0f;
    std::string strategy = "balanced";
    // Kept in a variable so that --skill and --strategy can demand it: either of them without
    // --autoplay is a parse error.
    auto* autoplayFlag =
        runCmd->add_flag("--autoplay", autoplay, "the autoplay player plays (through the pointer)");
    runCmd->add_option("--skill", skill, "autoplay: 1 plays its best, lower adds delay and noise")
        ->check(CLI::Range(0.0f, 1.0f))
        ->needs(autoplayFlag);
    // parseStrategy must know every name in this list, because its result is used below without a
    // test. The same holds for the report's --strategy.
    runCmd->add_option("--strategy", strategy, "autoplay: what the shop buys first")
        ->check(CLI::IsMember({"fire-rate", "range", "saws", "balanced"}))
        ->needs(autoplayFlag);
    runCmd->add_option("--trace", run.trace, "write one JSON line per frame to this file");
    runCmd->add_option("--trace-field", run.traceFields,
                       "(repeatable) PATH#Component.field to trace, or PATH#Component.*");

    ReportOptions report;
    std::string levels;
    int level = 0;
    bool reportJson = false, reportCsv = false;
    CLI::App* reportCmd = app.add_subcommand(
        "report", "play the levels headless with the autoplay player and report each run");
    reportCmd->add_option("--scene", report.scene,
                          "scene name under content/scenes, or a .json file");
    auto* levelOpt = reportCmd->add_option("--level", level, "only this level (1-based)")
                         ->check(CLI::Range(1, 100000));
    reportCmd->add_option("--levels", levels, "a range of levels, A-B")->excludes(levelOpt);
    // The delimiter splits one argument into several values, so "1,2,3" gives three seeds.
    reportCmd->add_option("--seeds", report.seeds, "random seeds, each played (1,2,3)")
        ->delimiter(',');
    reportCmd->add_option("--skills", report.skills, "autoplay skills, each played (1,0.5)")
        ->delimiter(',')
        ->check(CLI::Range(0.0f, 1.0f));
    std::string reportStrategy = "balanced";
    reportCmd->add_option("--strategy", reportStrategy, "what the shop buys first")
        ->check(CLI::IsMember({"fire-rate", "range", "saws", "balanced"}));
    reportCmd
        ->add_option("--max-seconds", report.maxSeconds,
                     "game seconds a level may take before it counts as lost")
        ->check(CLI::Range(1.0, 100000.0));
    reportCmd
        ->add_option("--campaign", report.campaign,
                     "play this many levels in a row from a fresh store instead")
        ->check(CLI::Range(1, 100000));
    // hardware_concurrency may return 0 when the number of cores is unknown; the maximum keeps at
    // least one worker. It is set before parsing so that --jobs can replace it.
    report.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    reportCmd
        ->add_option("--jobs", report.jobs, "worker processes for the level runs (one per core)")
        ->check(CLI::Range(1, 256));
    auto* jsonFlag = reportCmd->add_flag("--json", reportJson, "print JSON");
    reportCmd->add_flag("--csv", reportCsv, "print CSV")->excludes(jsonFlag);
    reportCmd->add_option("--plot", report.plot, "draw money and time per level into this PNG");
    report.font = kDefaultFont;
    reportCmd->add_option("--font", report.font, "the plot's font");

    std::vector<std::string> scenes;
    CLI::App* validateCmd = app.add_subcommand("validate", "check scene files and report errors");
    validateCmd->add_option("scenes", scenes, "scene names or .json files")->required();

    RoadgenOptions road;
    CLI::App* roadCmd = app.add_subcommand(
        "roadgen", "build a road with its generator and mesh, and report it as JSON");
    roadCmd->add_option("--scene", road.scene, "scene name under content/scenes, or a .json file")
        ->required();
    roadCmd->add_option("--object", road.object, "path of the road object, e.g. /Road")->required();
    roadCmd->add_option("--generator", road.generator, "zigzag or random (default: the object's)")
        ->check(CLI::IsMember({"zigzag", "random"}));
    roadCmd->add_option("--seed", road.seed, "random seed");
    roadCmd->add_flag(
        "--write", road.write,
        "write the generated path back into the scene file (only fields that change)");
    roadCmd->add_option("--obj", road.obj, "export the road mesh as a Wavefront OBJ file");

    std::filesystem::path schemaFile;
    CLI::App* schemaCmd = app.add_subcommand(
        "schema", "print the JSON Schema of scene, template, material and animator files");
    schemaCmd->add_option("-o,--output", schemaFile, "write it to this file instead");

    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {
        // Success is how CLI11 reports --help and --version. It derives from ParseError, so it has
        // to be caught first, or a request for help would end as an error with code 1.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // A bad flag is bad input like any other: one line, exit code 1.
        std::cerr << "sawline: " << e.what() << "\n";
        return 1;
    }

    // Handled before the content search, since the schema comes from the registered components
    // alone and can be printed where no content is found.
    if (schemaCmd->parsed()) return printSchema(schemaFile);
    // Empty means --content was not given; a given directory was already checked during parse and
    // skips the search.
    if (content.empty()) {
        ContentSearch found =
            findContentRoot(executablePath(argc > 0 ? argv[0] : nullptr), SAWLINE_CONTENT_FROM_BIN);
        if (found.root.empty()) {
            std::cerr << "sawline: " << found.error << "\n";
            return 1;
        }
        content = found.root;
    }
    if (validateCmd->parsed()) return validate(scenes, content);
    if (reportCmd->parsed()) {
        report.contentRoot = content;
        // The IsMember check has limited the name, so the optional holds a value here;
        // dereferencing an empty one would be undefined.
        report.strategy = *parseStrategy(reportStrategy);
        report.format = reportJson  ? ReportFormat::json
                        : reportCsv ? ReportFormat::csv
                                    : ReportFormat::table;
        report.progress = true;
        // A single level is a range of one: --level 7 sets both ends to 7. With neither --level
        // nor --levels the range keeps the defaults of ReportOptions.
        if (level > 0) report.firstLevel = report.lastLevel = level;
        if (!levels.empty()) {
            int a = 0, b = 0;
            char dash = 0, rest = 0;
            // Three fields and no fourth, as in parseSize: "3-8" passes, while "3-" and "3-8x" do
            // not. "8-3" fails on b < a, and a leading minus as in "-1-3" makes a negative and
            // fails on a < 1.
            if (std::sscanf(levels.c_str(), "%d%c%d%c", &a, &dash, &b, &rest) != 3 || dash != '-' ||
                a < 1 || b < a) {
                std::cerr << "sawline: --levels must be a range A-B of level numbers with "
                             "1 <= A <= B (got \""
                          << levels << "\")\n";
                return 1;
            }
            report.firstLevel = a;
            report.lastLevel = b;
        }
        return runReportTool(report);
    }
    if (roadCmd->parsed()) {
        road.contentRoot = content;
        return runRoadgenTool(road);
    }

    // --window wins without asking for a display, so a window that cannot open is reported by
    // runWindow instead of turning into a headless run. The display is probed only when neither
    // flag is given.
    const bool useWindow = window || (!headless && displayAvailable());
    // Asks whether the user typed the flag, which the variable alone cannot tell when the value
    // equals the default. Without the word `run` the count is 0 for all flags.
    auto given = [&](const char* flag) { return runCmd->count(flag) > 0; };
    if (autoplay) {
        AutoplayOptions a;
        a.skill = skill;
        a.strategy = *parseStrategy(strategy);
        // One --seed serves both the game and the player's aim noise. playOn is not set, so it
        // keeps its default of true.
        a.seed = run.seed;
        run.autoplay = a;
    }
    if (useWindow) {
        // A flag with no effect in a window is refused rather than ignored, so a missing summary
        // or trace does not come as a surprise. The first one found in this order is reported.
        for (const char* flag : {"--dump", "--summary", "--trace", "--trace-field", "--level"}) {
            if (given(flag)) {
                std::cerr << "sawline: " << flag
                          << " applies to headless runs only (add --headless)\n";
                return 1;
            }
        }
        if (given("--size") && !parseSize(size, play.width, play.height)) {
            std::cerr << "sawline: --size must be WIDTHxHEIGHT, from 90x160 to 8192x8192 (got \""
                      << size << "\")\n";
            return 1;
        }
        play.sizeGiven = given("--size");
        play.contentRoot = content;
        play.scene = run.scene;
        play.store = run.store;
        play.analytics = run.analytics;
        play.input = run.input;
        // The frame count and frame time are passed on only when typed; otherwise the defaults
        // meant for headless runs would reach the window.
        if (given("--frames")) play.frames = run.frames;
        if (given("--dt")) play.fixedFrameTime = run.frameTime;
        play.screenshotFrames = screenshotFrames;
        play.seed = run.seed;
        play.logToStderr = run.logToStderr;
        play.logFile = run.logFile;
        play.logFrames = run.logFrames;
        play.autoplay = run.autoplay;
        WindowResult played = runWindow(play);
        if (played.exitCode != 0) std::cerr << "sawline: " << played.error << "\n";
        return played.exitCode;
    }
    // The counterpart of the check above, for flags that mean nothing without a window.
    for (const char* flag :
         {"--screenshot", "--screenshot-frame", "--stats", "--size", "--uncapped", "--font"}) {
        if (given(flag)) {
            std::cerr << "sawline: " << flag
                      << " needs the window (add --window, or run where a display is)\n";
            return 1;
        }
    }

    run.contentRoot = content;
    if (runLevel > 0) {
        // Levels count from 1 on the command line and from 0 in the store: --level 3 passes index
        // 2. The session calls this before it loads the scene.
        run.prepareStore = [runLevel](KeyValueStore& store) { selectLevel(store, runLevel - 1); };
    }
    HeadlessResult result = runHeadless(run);
    // Code 1 means the session never opened, so there is no summary to print. Code 2, an input
    // script that failed midway, goes on: the summary is still written, then the error, and 2 is
    // returned.
    if (result.exitCode == 1) {
        std::cerr << "sawline: " << result.error << "\n";
        return 1;
    }
    std::string text = result.summary.dump(2);
    if (!summaryFile.empty()) {
        std::ofstream out(summaryFile);
        if (!out) {
            std::cerr << "sawline: cannot write the summary file " << summaryFile.string() << "\n";
            return 1;
        }
        out << text << "\n";
    } else {
        std::cout << text << "\n";
    }
    if (result.exitCode != 0) std::cerr << "sawline: " << result.error << "\n";
    return result.exitCode;
}

}  // namespace sawline
