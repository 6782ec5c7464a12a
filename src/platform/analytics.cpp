/*
 * Stores progression reports in memory and mirrors each one to a file as a line of JSON. The
 * public event methods all go through report(), which stamps the time, stores the report and then
 * hands its text to append(). The descriptor holds the state of the file: a negative fd_ means
 * memory only, whether the path was empty, the open failed or a write failed, and nothing opens
 * the file again.
 */
#include "platform/analytics.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/float_chars.h"
#include "platform/log.h"

namespace sawline {

namespace {

// The float's shortest decimal text read as a double, so 0.1f is written as 0.1 and not as
// the double nearest to it.
nlohmann::json floatJson(float v) {
    if (!std::isfinite(v)) return nullptr;
    return shortestDouble(v);
}

nlohmann::json valueJson(const AnalyticsValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            using T = std::decay_t<decltype(v)>;
            // Floats alone need the detour through floatJson; the other alternatives convert
            // directly to their JSON type.
            if constexpr (std::is_same_v<T, float>)
                return floatJson(v);
            else
                return v;
        },
        value);
}

}  // namespace

nlohmann::json toJson(const ProgressAnalytics::Report& report) {
    nlohmann::json params = nlohmann::json::object();
    for (const auto& [name, value] : report.params)
        params[name] = valueJson(value);
    nlohmann::json out = {{"event", report.event}, {"parameters", std::move(params)}};
    // Left out when absent, not written as null, unlike a time that is not finite.
    if (report.level) out["level"] = *report.level;
    out["time"] = std::isfinite(report.time) ? nlohmann::json(report.time) : nullptr;
    return out;
}

ProgressAnalytics::ProgressAnalytics(std::filesystem::path file, Log& log,
                                     std::function<double()> clock)
    : file_(std::move(file)), log_(log), clock_(std::move(clock)) {
    if (file_.empty()) return;
    // A bare file name has no parent path, and then there is no directory to create.
    if (auto parent = file_.parent_path(); !parent.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(parent, ec);
        if (ec) {
            fail("cannot create directory " + parent.string() + " for", ec.value());
            return;
        }
    }
    // O_APPEND keeps the lines of earlier runs and puts each write at the current end of the file;
    // O_CLOEXEC closes the descriptor in a program started through exec.
    fd_ = ::open(file_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) fail("cannot open", errno);
}

ProgressAnalytics::~ProgressAnalytics() {
    if (fd_ >= 0) ::close(fd_);
}

void ProgressAnalytics::initialize() {
    report("initialize", std::nullopt, {});
}

void ProgressAnalytics::levelStarted(int level, const AnalyticsParams& params) {
    report("levelStarted", level, params);
}

void ProgressAnalytics::levelCompleted(const AnalyticsParams& params) {
    report("levelCompleted", std::nullopt, params);
}

void ProgressAnalytics::levelFailed(const AnalyticsParams& params) {
    report("levelFailed", std::nullopt, params);
}

void ProgressAnalytics::report(const char* event, std::optional<int> level,
                               const AnalyticsParams& params) {
    // Stored before the file is touched, so a failed write does not lose the report. Without a
    // clock the time is 0.
    reports_.push_back({event, level, params, clock_ ? clock_() : 0.0});
    if (fd_ < 0) return;
    append(toJson(reports_.back()).dump() + '\n');
}

void ProgressAnalytics::append(const std::string& line) {
    // One write per line, straight to the kernel: nothing waits in a buffer for a crash.
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, data, left);
        // A signal interrupted the call before any byte was written, so the same bytes are tried
        // again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is read before close(), which may change it. A write that returns 0 sets no
            // errno, so EIO is reported for it.
            fail("cannot write", n < 0 ? errno : EIO);
            ::close(fd_);
            // report() and the destructor both test this, so there is no further write, no second
            // log line and no second close.
            fd_ = -1;
            return;
        }
        // A write may take part of the data: if 60 of 100 bytes went out, the next turn sends the
        // other 40.
        data += n;
        left -= static_cast<std::size_t>(n);
    }
}

void ProgressAnalytics::fail(const std::string& what, int error) {
    log_.write("analytics: " + what + " " + file_.string() + " (" +
               std::generic_category().message(error) + "); reports are kept in memory only");
}

}  // namespace sawline
