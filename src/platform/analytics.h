#pragma once
// Level progression reports for the publisher's analytics.
//
// Every report is kept in memory in order and appended as one JSON line to a file, written
// through at once so a killed process keeps it. A file that cannot be opened or written is
// logged once; the game never sees a failure.

#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sawline {

class Log;

using AnalyticsValue = std::variant<int, float, bool, std::string>;
using AnalyticsParams = std::map<std::string, AnalyticsValue>;

class ProgressAnalytics {
  public:
    struct Report {
        std::string event;
        std::optional<int> level;  // levelStarted only
        AnalyticsParams params;
        double time = 0.0;  // seconds, from the clock
    };

    // An empty `file` keeps reports in memory only. `log` must outlive the sink; `clock`
    // gives the time of each report in seconds.
    ProgressAnalytics(std::filesystem::path file, Log& log, std::function<double()> clock);
    ~ProgressAnalytics();
    ProgressAnalytics(const ProgressAnalytics&) = delete;
    ProgressAnalytics& operator=(const ProgressAnalytics&) = delete;

    void initialize();
    void levelStarted(int level, const AnalyticsParams& params);
    void levelCompleted(const AnalyticsParams& params);
    void levelFailed(const AnalyticsParams& params);

    const std::vector<Report>& reports() const { return reports_; }
    const std::filesystem::path& file() const { return file_; }

  private:
    void report(const char* event, std::optional<int> level, const AnalyticsParams& params);
    void append(const std::string& line);
    // Logs the one failure there can be: the file is not written to after it.
    void fail(const std::string& what, int error);

    std::filesystem::path file_;
    Log& log_;
    std::function<double()> clock_;
    int fd_ = -1;
    std::vector<Report> reports_;
};

// The report as written to the analytics file: event, level (levelStarted only), parameters
// and time. Floats are written with the fewest digits that read back as the same float;
// NaN and infinities, which JSON cannot hold, become null.
nlohmann::json toJson(const ProgressAnalytics::Report& report);

}  // namespace sawline
