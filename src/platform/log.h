#pragma once
// The diagnostic log: exact lines, no level, no reader in the game.
//
// Lines go into a fixed ring buffer (no allocation per line, so the per-frame lines of the
// gun cost next to nothing) and, when a file is attached, into a size-capped file. Tests count
// lines and capture them with `LogCapture`.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sawline {

class Log {
  public:
    explicit Log(std::size_t ringBytes = 64 * 1024);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // One line, written as given (a newline is added).
    void write(std::string_view line);
    // One line made of a prefix followed directly by a number in the default number text.
    void write(std::string_view prefix, float value);

    // Lines written since construction (or the last reset).
    std::uint64_t count() const { return count_; }
    void resetCount() { count_ = 0; }

    // The most recent lines still in the ring buffer, oldest first.
    std::vector<std::string> recent(std::size_t maxLines = 100) const;

    // Mirror lines to a file, truncated to `maxBytes` by starting over when full.
    bool attachFile(const std::filesystem::path& path, std::size_t maxBytes = 1 << 20);
    // Mirror lines to stderr (the runner's --log-stderr).
    void setEcho(bool echo) { echo_ = echo; }
    // Mirrored lines (file and stderr) start with "[frame N] ", N from `frame`, so that a log
    // lines up with a trace; the ring buffer keeps the exact lines. An empty function stops it.
    void setFrameStamp(std::function<std::uint64_t()> frame) { frameStamp_ = std::move(frame); }

  private:
    friend class LogCapture;
    void append(std::string_view line);

    std::vector<char> ring_;
    std::size_t head_ = 0;  // next write position
    bool wrapped_ = false;
    std::uint64_t count_ = 0;
    bool echo_ = false;
    std::function<std::uint64_t()> frameStamp_;
    struct FileSink;
    std::unique_ptr<FileSink> file_;
    std::vector<std::string>* capture_ = nullptr;
};

// Records every line written while it lives (tests only).
class LogCapture {
  public:
    explicit LogCapture(Log& log) : log_(log), previous_(log.capture_) { log_.capture_ = &lines_; }
    ~LogCapture() { log_.capture_ = previous_; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    std::size_t countOf(std::string_view line) const;

  private:
    Log& log_;
    std::vector<std::string>* previous_;
    std::vector<std::string> lines_;
};

}  // namespace sawline
