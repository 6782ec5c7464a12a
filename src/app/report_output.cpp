// The report's text table, CSV and JSON, its plot, and the command's entry point.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>

#include "app/plot.h"
#include "app/report.h"

namespace sawline {

using nlohmann::json;

namespace {

// Builds a cell such as "tr2 tw1" from {"tripleDoor":2,"twistDoor":1}. nlohmann::json keeps object
// keys sorted, so the same gates give the same text in every row, ordered by the full kind and not
// by the short name. A kind without a short name is printed under its full key, and an empty
// object becomes "-" so that the column is never blank.
std::string gateText(const json& gates) {
    static const std::map<std::string, std::string> shortNames = {{"fireRateDoorPositive", "fr+"},
                                                                  {"fireRateDoorNegative", "fr-"},
                                                                  {"rangeDoorPositive", "rg+"},
                                                                  {"rangeDoorNegative", "rg-"},
                                                                  {"twistDoor", "tw"},
                                                                  {"tripleDoor", "tr"},
                                                                  {"doubleDoor", "db"}};
    std::string out;
    for (auto it = gates.begin(); it != gates.end(); ++it) {
        auto s = shortNames.find(it.key());
        if (!out.empty()) out += ' ';
        out += (s == shortNames.end() ? it.key() : s->second) + std::to_string(it->get<int>());
    }
    return out.empty() ? "-" : out;
}

// Joins the key names alone with commas and leaves the values out; JSON and CSV output carry
// those. An empty object gives "-".
std::string keys(const json& changes) {
    std::string out;
    for (auto it = changes.begin(); it != changes.end(); ++it)
        out += (out.empty() ? "" : ",") + it.key();
    return out.empty() ? "-" : out;
}

// snprintf cuts the text at 47 characters, far beyond what times, money and memory figures need.
// The digits argument fills the * of the format, so fixed(2.5, 3) gives "2.500".
std::string fixed(double v, int digits) {
    char buf[48];
    std::snprintf(buf, sizeof(buf), "%.*f", digits, v);
    return buf;
}

// One row of the summary for a pair of level and skill, merged over the seeds. While summarise is
// still collecting, the three figures hold sums; they become means only in its last loop.
struct LevelSummary {
    int level = 0;
    float skill = 1.0f;
    int runs = 0;
    int wins = 0;
    double seconds = 0.0;  // means over the runs
    double money = 0.0;
    double earned = 0.0;
    // How many runs ended with each station text. A text that did not occur has no entry, so
    // readers must treat a missing key as zero.
    std::map<std::string, int> stations;
};

// Groups the runs in a first pass and turns the sums into means in a second. Rows come out in the
// order in which their level and skill first appear in the input. Three seeds with 100, 200 and
// 300 money at one level and skill give one row with runs 3 and money 200.
std::vector<LevelSummary> summarise(const std::vector<LevelRun>& runs) {
    std::vector<LevelSummary> out;
    for (const LevelRun& r : runs) {
        // Skills are matched by exact float equality, so runs merge only when their skill is the
        // very same value. The linear search is fine for the few rows a report has.
        auto it = std::find_if(out.begin(), out.end(), [&](const LevelSummary& s) {
            return s.level == r.level && s.skill == r.skill;
        });
        if (it == out.end()) {
            LevelSummary fresh;
            fresh.level = r.level;
            fresh.skill = r.skill;
            out.push_back(std::move(fresh));
            // push_back may move the vector's storage, which makes the old iterator invalid, so it
            // is taken again from the new end.
            it = out.end() - 1;
        }
        ++it->runs;
        it->wins += r.won ? 1 : 0;
        it->seconds += r.seconds;
        it->money += r.money;
        it->earned += r.earned;
        ++it->stations[r.station];
    }
    // The division needs no check for zero: a row is created only for a run that is then counted,
    // so runs is at least 1.
    for (LevelSummary& s : out) {
        s.seconds /= s.runs;
        s.money /= s.runs;
        s.earned /= s.runs;
    }
    return out;
}

// Prints one of two layouts. A campaign has upgrade, memory and frame time columns; level runs
// have seed, skill, gates and changed store keys instead. The widths in the format strings line up
// with the header texts, so a column must be changed in both places.
void printRunsTable(std::ostream& out, const std::vector<LevelRun>& runs, bool campaign) {
    char line[512];
    if (campaign) {
        out << "step level index end      seconds   money  earned  fr  rg saw fireRate range "
               "cubes station  score shots  rssMb frameMs\n";
    } else {
        out << "level seed skill end      frames seconds   money  earned cubes station  score "
               "shots gates / store keys changed\n";
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const LevelRun& r = runs[i];
        if (campaign) {
            // value() supplies 0 for an upgrade the step did not record. The type of the default
            // also picks the conversion: int for the press counts that go to %d, double for
            // fireRate and range that go to %f.
            const json& u = r.upgrades;
            std::snprintf(line, sizeof(line),
                          "%4zu %5d %5d %-7s %8.2f %7.0f %7.0f %3d %3d %3d %8.0f %5.0f %5d %-8s "
                          "%5d %5d %6.1f %7.3f\n",
                          i + 1, r.level, r.levelIndex + 1, r.end.c_str(), r.seconds, r.money,
                          r.earned, u.value("pressFireRate", 0), u.value("pressRange", 0),
                          u.value("pressBuySaw", 0), u.value("fireRate", 0.0),
                          u.value("range", 0.0), r.cubes, r.station.c_str(), r.score, r.shots,
                          r.memoryMb, r.frameMs);
        } else {
            // The 64-bit seed and frame count are cast because uint64_t is a different type from
            // platform to platform, while %llu needs exactly unsigned long long. The strings from
            // gateText and keys live until the end of the statement, so c_str() is valid during
            // the call.
            std::snprintf(line, sizeof(line),
                          "%5d %4llu %5.2f %-7s %7llu %7.2f %7.0f %7.0f %5d %-8s %5d %5d %s / %s\n",
                          r.level, static_cast<unsigned long long>(r.seed), r.skill, r.end.c_str(),
                          static_cast<unsigned long long>(r.frames), r.seconds, r.money, r.earned,
                          r.cubes, r.station.c_str(), r.score, r.shots, gateText(r.gates).c_str(),
                          keys(r.storeChanges).c_str());
        }
        out << line;
    }
}

void printSummary(std::ostream& out, const std::vector<LevelSummary>& levels) {
    out << "\nlevel skill  won  seconds   money  earned  station (success/failure/skipped)\n";
    char line[256];
    for (const LevelSummary& s : levels) {
        // Looks up with find instead of [], since the summary is const here and a station that
        // never occurred has to print as 0.
        auto count = [&](const char* k) {
            auto it = s.stations.find(k);
            return it == s.stations.end() ? 0 : it->second;
        };
        std::snprintf(line, sizeof(line), "%5d %5.2f %2d/%-2d %7.2f %7.0f %7.0f  %d/%d/%d\n",
                      s.level, s.skill, s.wins, s.runs, s.seconds, s.money, s.earned,
                      count("success"), count("failure"), count("skipped"));
        out << line;
    }
}

// Writes the same columns for both kinds of report, so a reader needs one parser. Cells that do
// not apply are left empty instead of being dropped, which keeps the later columns in place.
void printCsv(std::ostream& out, const std::vector<LevelRun>& runs) {
    out << "level,levelIndex,seed,skill,won,end,frames,seconds,money,earned,cubes,station,score,"
           "shots,gates,storeChanges,fireRate,range,pressFireRate,pressRange,pressBuySaw,"
           "memoryMb,frameMs\n";
    // Dumped JSON contains commas and quotes, so the cell is quoted and each inner quote doubled:
    // {"twistDoor":2} becomes "{""twistDoor"":2}".
    auto quoted = [](const json& j) {
        std::string s = j.dump();
        std::string q = "\"";
        for (char c : s)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    };
    for (const LevelRun& r : runs) {
        // On a const json, [] requires the key to exist, hence the contains() test before each
        // access below. Empty upgrades also leave the memory cell blank, so that it does not read
        // as a measured 0.
        const json& u = r.upgrades;
        out << r.level << ',' << r.levelIndex << ',' << r.seed << ',' << fixed(r.skill, 2) << ','
            << (r.won ? 1 : 0) << ',' << r.end << ',' << r.frames << ',' << fixed(r.seconds, 3)
            << ',' << fixed(r.money, 0) << ',' << fixed(r.earned, 0) << ',' << r.cubes << ','
            << r.station << ',' << r.score << ',' << r.shots << ',' << quoted(r.gates) << ','
            << quoted(r.storeChanges) << ',' << (u.contains("fireRate") ? u["fireRate"].dump() : "")
            << ',' << (u.contains("range") ? u["range"].dump() : "") << ','
            << (u.contains("pressFireRate") ? u["pressFireRate"].dump() : "") << ','
            << (u.contains("pressRange") ? u["pressRange"].dump() : "") << ','
            << (u.contains("pressBuySaw") ? u["pressBuySaw"].dump() : "") << ','
            << (u.empty() ? "" : fixed(r.memoryMb, 1)) << ',' << fixed(r.frameMs, 4) << '\n';
    }
}

// Boils a campaign down to figures that show drift: memory and frame time in the first tenth of
// the steps against the last tenth.
json campaignFigures(const std::vector<LevelRun>& runs, double wallSeconds) {
    json f = {{"levels", runs.size()}, {"wallSeconds", wallSeconds}};
    // Without steps there is no first or last run to read and the means would divide by zero, so
    // only the level count and wall time are returned. Callers must check for runs before using
    // the other keys.
    if (runs.empty()) return f;
    // At least one step, so that short campaigns still give a mean. With 25 steps the tenth is 2
    // and the means cover steps 1-2 and 24-25; with 5 steps it is 1, the first and the last step.
    const std::size_t tenth = std::max<std::size_t>(1, runs.size() / 10);
    auto mean = [&](std::size_t from, std::size_t to, auto get) {
        double sum = 0.0;
        for (std::size_t i = from; i < to; ++i)
            sum += get(runs[i]);
        return sum / static_cast<double>(to - from);
    };
    auto rss = [](const LevelRun& r) { return r.memoryMb; };
    auto ms = [](const LevelRun& r) { return r.frameMs; };
    double peak = 0.0;
    std::uint64_t frames = 0;
    for (const LevelRun& r : runs) {
        peak = std::max(peak, r.memoryMb);
        frames += r.frames;
    }
    f["frames"] = frames;
    f["memoryMb"] = {
        {"first", runs.front().memoryMb}, {"last", runs.back().memoryMb}, {"peak", peak}};
    f["frameMs"] = {{"firstTenth", mean(0, tenth, ms)},
                    {"lastTenth", mean(runs.size() - tenth, runs.size(), ms)}};
    f["memoryMbFirstTenth"] = mean(0, tenth, rss);
    f["memoryMbLastTenth"] = mean(runs.size() - tenth, runs.size(), rss);
    return f;
}

}  // namespace

// The report itself goes to stdout and messages go to stderr, so the output can be piped into
// another program. Bad input ends the command before anything is printed.
int runReportTool(const ReportOptions& options) {
    ReportOptions o = options;
    // A progress bar only makes sense on a terminal, so it is switched off when stderr is
    // redirected to a file or pipe.
    o.progress = options.progress && isatty(STDERR_FILENO);
    ReportResult result = runReport(o);
    if (result.exitCode != 0) {
        std::cerr << "sawline report: " << result.error << "\n";
        return result.exitCode;
    }
    const bool campaign = o.campaign > 0;
    switch (o.format) {
        case ReportFormat::json: {
            json runs = json::array();
            for (const LevelRun& r : result.runs)
                runs.push_back(toJson(r));
            json out = {{"runs", runs}};
            if (campaign) {
                out["campaign"] = campaignFigures(result.runs, result.wallSeconds);
            } else {
                json levels = json::array();
                for (const LevelSummary& s : summarise(result.runs))
                    levels.push_back({{"level", s.level},
                                      {"skill", s.skill},
                                      {"runs", s.runs},
                                      {"wins", s.wins},
                                      {"seconds", s.seconds},
                                      {"money", s.money},
                                      {"earned", s.earned},
                                      {"stations", s.stations}});
                out["levels"] = levels;
                out["wallSeconds"] = result.wallSeconds;
            }
            // Runs that finished are still reported next to the error, and the exit code at the
            // end of the function tells a script that something went wrong.
            if (!result.error.empty()) out["error"] = result.error;
            std::cout << out.dump(2) << "\n";
            break;
        }
        case ReportFormat::csv:
            printCsv(std::cout, result.runs);
            break;
        case ReportFormat::table:
            printRunsTable(std::cout, result.runs, campaign);
            if (campaign) {
                json f = campaignFigures(result.runs, result.wallSeconds);
                std::cout << "\n"
                          << f["levels"] << " levels, " << f["frames"] << " frames in "
                          << fixed(result.wallSeconds, 1) << " s";
                // These keys exist only when campaignFigures had at least one step to work on.
                if (!result.runs.empty())
                    std::cout << "; memory " << fixed(f["memoryMb"]["first"], 1) << " MB after "
                              << "the first level, " << fixed(f["memoryMb"]["last"], 1)
                              << " MB after the last (peak " << fixed(f["memoryMb"]["peak"], 1)
                              << "); frame " << fixed(f["frameMs"]["firstTenth"], 3)
                              << " ms in the first tenth, " << fixed(f["frameMs"]["lastTenth"], 3)
                              << " ms in the last";
                std::cout << "\n";
            } else {
                printSummary(std::cout, summarise(result.runs));
                std::cout << "\n"
                          << result.runs.size() << " runs in " << fixed(result.wallSeconds, 1)
                          << " s\n";
            }
            break;
    }
    if (!o.plot.empty()) {
        std::vector<PlotPoint> points;
        if (campaign) {
            // The x axis is the step number, counted from 1, and not the level number of the run.
            for (std::size_t i = 0; i < result.runs.size(); ++i)
                points.push_back(
                    {static_cast<int>(i + 1), result.runs[i].money, result.runs[i].seconds});
        } else {
            // Only the first skill of the options is drawn, which leaves one point per level; the
            // other skills would put several points at the same x.
            for (const LevelSummary& s : summarise(result.runs))
                if (s.skill == o.skills.front()) points.push_back({s.level, s.money, s.seconds});
        }
        std::string error, warning;
        const std::string title =
            campaign ? "Campaign: money and time per level" : "Money at the end and time per level";
        if (!writePlot(o.plot, points, title, o.font, error, warning)) {
            std::cerr << "sawline report: " << error << "\n";
            return 1;
        }
        // A warning leaves the exit code alone, unlike a plot that could not be written, which
        // returns 1.
        if (!warning.empty())
            std::cerr << "sawline report: " << warning << "; plot without labels\n";
    }
    // Exit code 2 stands for a report that was printed although the result carries an error, as
    // opposed to 1 for bad input or a failed plot.
    if (!result.error.empty()) {
        std::cerr << "sawline report: " << result.error << "\n";
        return 2;
    }
    return 0;
}

}  // namespace sawline
