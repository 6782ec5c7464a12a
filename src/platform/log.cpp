/*
 * Both write overloads end in append, which stores the line in a ring of characters, then passes
 * it to an active capture, stderr and the attached file. The frame stamp goes only to stderr and
 * the file. recent rebuilds whole lines from the ring by splitting at the newlines.
 */
#include "platform/log.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "platform/numbers.h"

namespace sawline {

// written counts the bytes since the file was last truncated, stamps and newlines included.
struct Log::FileSink {
    std::ofstream out;
    std::filesystem::path path;
    std::size_t maxBytes = 0;
    std::size_t written = 0;
};

// The 256-byte minimum means append has a slot to write to even when 0 is asked for.
Log::Log(std::size_t ringBytes) : ring_(std::max<std::size_t>(ringBytes, 256)) {}
Log::~Log() = default;

void Log::write(std::string_view line) {
    append(line);
}

void Log::write(std::string_view prefix, float value) {
    char buf[160];
    // Keeps 48 bytes free for the number, so a prefix is cut at 112 characters.
    std::size_t n = std::min(prefix.size(), sizeof(buf) - 48);
    std::copy_n(prefix.data(), n, buf);
    n += formatNumber(value, buf + n, sizeof(buf) - n);
    append(std::string_view(buf, n));
}

void Log::append(std::string_view line) {
    ++count_;
    // Ring: lines separated by '\n'; a line longer than the ring keeps its tail.
    if (line.size() + 1 > ring_.size()) line = line.substr(line.size() + 1 - ring_.size());
    for (char c : line) {
        ring_[head_++] = c;
        if (head_ == ring_.size()) {
            head_ = 0;
            wrapped_ = true;
        }
    }
    ring_[head_++] = '\n';
    if (head_ == ring_.size()) {
        head_ = 0;
        wrapped_ = true;
    }
    if (capture_) capture_->emplace_back(line);
    // Leaving here spares lines that are not mirrored the cost of the callback and the formatting.
    if (!echo_ && !(file_ && file_->out)) return;
    char stamp[40];
    std::size_t stampSize = 0;
    if (frameStamp_) {
        int n = std::snprintf(stamp, sizeof(stamp), "[frame %llu] ",
                              static_cast<unsigned long long>(frameStamp_()));
        stampSize = n > 0 ? static_cast<std::size_t>(n) : 0;
    }
    if (echo_) {
        std::fwrite(stamp, 1, stampSize, stderr);
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fputc('\n', stderr);
    }
    if (file_ && file_->out) {
        // Tested before writing, so the file restarts instead of passing its cap: with 1000 of
        // 1024 bytes used, a 30-byte line goes into an emptied file.
        if (file_->written + stampSize + line.size() + 1 > file_->maxBytes) {
            file_->out.close();
            file_->out.open(file_->path, std::ios::trunc);
            file_->written = 0;
        }
        file_->out.write(stamp, static_cast<std::streamsize>(stampSize));
        file_->out.write(line.data(), static_cast<std::streamsize>(line.size()));
        file_->out.put('\n');
        file_->written += stampSize + line.size() + 1;
    }
}

std::vector<std::string> Log::recent(std::size_t maxLines) const {
    std::string all;
    // Once wrapped, head_ points at the oldest byte, so the part from there to the end comes
    // first.
    if (wrapped_) all.append(ring_.begin() + static_cast<std::ptrdiff_t>(head_), ring_.end());
    all.append(ring_.begin(), ring_.begin() + static_cast<std::ptrdiff_t>(head_));
    // A wrapped ring starts mid-line: drop that partial line.
    std::size_t start = 0;
    if (wrapped_) {
        std::size_t nl = all.find('\n');
        start = nl == std::string::npos ? all.size() : nl + 1;
    }
    std::vector<std::string> lines;
    while (start < all.size()) {
        std::size_t nl = all.find('\n', start);
        if (nl == std::string::npos) break;
        lines.push_back(all.substr(start, nl - start));
        start = nl + 1;
    }
    // Lines are in age order, so erasing from the front keeps the newest.
    if (lines.size() > maxLines)
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(maxLines));
    return lines;
}

bool Log::attachFile(const std::filesystem::path& path, std::size_t maxBytes) {
    // The new sink replaces file_ only after it has opened; on failure the previous file stays
    // attached.
    auto sink = std::make_unique<FileSink>();
    sink->path = path;
    sink->maxBytes = std::max<std::size_t>(maxBytes, 1024);
    sink->out.open(path, std::ios::trunc);
    if (!sink->out) return false;
    file_ = std::move(sink);
    return true;
}

std::size_t LogCapture::countOf(std::string_view line) const {
    return static_cast<std::size_t>(std::count(lines_.begin(), lines_.end(), line));
}

}  // namespace sawline
