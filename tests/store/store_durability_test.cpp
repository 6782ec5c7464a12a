// Every set that returned is on disk, whenever the process is killed.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <random>
#include <string>

#include "platform/log.h"
#include "platform/store.h"
#include "support/temp_dir.h"

namespace sawline {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string keyOf(std::uint32_t s) {
    return "n" + std::to_string(s);
}
float progressOf(std::uint32_t s) {
    return static_cast<float>(s) * 0.25f;
}

// Set number s: an even s writes its own key "n<s>" = s, an odd s moves "progress" on to
// s / 4. Now and then the log is checkpointed, so kills also land in a checkpoint. Each set is
// acknowledged through `ackFd` once it has returned.
[[noreturn]] void writeUntilKilled(const fs::path& file, int ackFd) {
    Log log;
    auto store = KeyValueStore::open(file, log);
    if (store->inMemory() || log.count() != 0) _exit(2);
    for (std::uint32_t s = 0;; ++s) {
        if (s % 2 == 0)
            store->setInt(keyOf(s), static_cast<int>(s));
        else
            store->setFloat("progress", progressOf(s));
        if (s % 300 == 299) store->checkpoint();
        if (write(ackFd, &s, sizeof s) != sizeof s) _exit(3);
    }
}

// Sets 0..lastAck were acknowledged, so they must all be on disk; set lastAck + 1 may have
// landed too. The store must hold exactly what those sets wrote, nothing more.
::testing::AssertionResult holdsAcknowledged(const KeyValueStore& store, std::uint32_t lastAck) {
    const std::uint32_t next = lastAck + 1;
    const bool nextLanded = next % 2 == 0 ? store.hasKey(keyOf(next))
                                          : store.getFloat("progress", -1.0f) == progressOf(next);
    const std::uint32_t landed = nextLanded ? next : lastAck;

    std::map<std::string, std::string> expected;
    for (std::uint32_t s = 0; s <= landed; s += 2)
        expected[keyOf(s)] = "int " + std::to_string(s);
    if (landed >= 1)
        expected["progress"] =
            "float " + std::to_string(progressOf(landed % 2 ? landed : landed - 1));
    std::map<std::string, std::string> actual;
    for (const auto& e : store.entries())
        actual[e.key] =
            e.isInt ? "int " + std::to_string(e.intValue) : "float " + std::to_string(e.floatValue);
    if (actual == expected) return ::testing::AssertionSuccess();
    for (const auto& [key, value] : expected)
        if (actual[key] != value)
            return ::testing::AssertionFailure()
                   << key << " is '" << actual[key] << "', expected '" << value
                   << "' (acknowledged up to " << lastAck << ")";
    return ::testing::AssertionFailure() << actual.size() << " keys, expected " << expected.size()
                                         << " (acknowledged up to " << lastAck << ")";
}

// Reads acknowledgements until `deadline`, or until `enough` bytes came when that is not 0.
// Returns how many bytes came.
std::size_t readAcks(int fd, Clock::time_point deadline, std::size_t enough) {
    std::size_t bytes = 0;
    char buffer[4096];
    while (enough == 0 || bytes < enough) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        bytes += static_cast<std::size_t>(n);
    }
    return bytes;
}

std::size_t drain(int fd) {
    std::size_t bytes = 0;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0)
        bytes += static_cast<std::size_t>(n);
    return bytes;
}

TEST(StoreDurability, AcknowledgedSetsSurviveSigkill) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> windowMs(0, 40);
    test::TempDir dir;

    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path file = dir / ("progress-" + std::to_string(round) + ".db");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(file, fds[1]);
        }
        close(fds[1]);

        // Wait for the first acknowledgement, then let the child run for a random while.
        std::size_t bytes = readAcks(fds[0], Clock::now() + std::chrono::seconds(10), 1);
        bytes += readAcks(fds[0], Clock::now() + std::chrono::milliseconds(windowMs(rng)), 0);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        bytes += drain(fds[0]);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;
        ASSERT_GE(bytes, sizeof(std::uint32_t)) << "the writer acknowledged nothing";

        Log log;
        auto store = KeyValueStore::open(file, log);
        EXPECT_EQ(log.count(), 0u) << (log.count() ? log.recent(1)[0] : "");
        ASSERT_FALSE(store->inMemory());
        auto lastAck = static_cast<std::uint32_t>(bytes / sizeof(std::uint32_t) - 1);
        ASSERT_TRUE(holdsAcknowledged(*store, lastAck));
    }
}

}  // namespace
}  // namespace sawline
