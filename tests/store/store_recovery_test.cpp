// Files that are not a usable store: reported once, kept aside, replaced by a working store.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <string>

#include "platform/log.h"
#include "platform/store.h"
#include "support/temp_dir.h"

namespace sawline {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so callers that need real content check
// for emptiness themselves.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

fs::path suffixed(fs::path p, const char* suffix) {
    return p += suffix;
}

// Runs SQL on a database file directly, as another program would.
void runSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the handle is closed before the
    // assertion, which returns from this function on failure.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// The fixed seed gives the same bytes on every run. Each one is between 1 and 255, since rng() %
// 255 yields 0 to 254 and 1 is added, so the file holds no zero bytes.
void garbage(const fs::path& file) {
    std::mt19937 rng(7);
    std::string bytes(6000, '\0');
    for (char& c : bytes)
        c = static_cast<char>(rng() % 255 + 1);
    writeBytes(file, bytes);
}

void textFile(const fs::path& file) {
    writeBytes(file, "level=3\nmoney=120\n");
}

// Builds a real store and cuts it short, so the start of the file still looks like SQLite and the
// damage shows only as missing content. The inner scope closes the store before the file is
// resized.
void truncatedStore(const fs::path& file) {
    Log log;
    {
        auto store = KeyValueStore::open(file, log);
        for (int i = 0; i < 3000; ++i)
            store->setInt("upgrade_level_" + std::to_string(i), i);
    }
    ASSERT_EQ(log.count(), 0u);
    // A database file is a whole number of pages, so half its size plus 100 bytes always ends in
    // the middle of a page.
    fs::resize_file(file, fs::file_size(file) / 2 + 100);
}

// A healthy SQLite database that belongs to something else: the rejection has to come from looking
// at its tables, not from SQLite reporting an error.
void otherTable(const fs::path& file) {
    runSql(file,
           "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores "
           "VALUES ('ann', 3)");
}

// Here the table name is the expected one, so only a comparison of the column definitions can tell
// this file from a store.
void otherColumns(const fs::path& file) {
    runSql(file,
           "CREATE TABLE entries (key TEXT PRIMARY KEY, value REAL); INSERT INTO entries "
           "VALUES ('level', 3.0)");
}

// The temporary store is destroyed at the end of its statement, so it is closed before runSql adds
// the row. The schema stays right and one row is wrong: its second column, the kind, is 5.
void badRow(const fs::path& file) {
    Log log;
    KeyValueStore::open(file, log)->setInt("level", 3);
    runSql(file, "INSERT INTO entries VALUES ('x', 5, 1)");
}

// One way to spoil the file: make writes it at the path the test will open, and reason must appear
// inside the single log line.
struct BadFile {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* reason;  // part of the log line that says what is wrong
};

class StoreBadFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(StoreBadFile, IsReportedOnceMovedAsideAndReplaced) {
    test::TempDir dir;
    const fs::path file = dir / "progress.db";
    GetParam().make(file);
    // Read before the store is opened, so that the file moved aside can be compared with it byte
    // for byte. A failed assertion inside a make function returns only from that function, so the
    // check below also stops the test when nothing was written.
    const std::string original = readBytes(file);
    ASSERT_FALSE(original.empty());

    Log log;
    LogCapture capture(log);
    auto store = KeyValueStore::open(file, log);
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string& line = capture.lines()[0];
    const fs::path aside = suffixed(file, ".corrupt-1");
    EXPECT_NE(line.find("store: " + file.string() + " is not a valid store ("), std::string::npos)
        << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    EXPECT_NE(line.find("moved aside to " + aside.string() + " and started a fresh one"),
              std::string::npos)
        << line;
    EXPECT_EQ(readBytes(aside), original);

    // The fresh store is empty, on disk, and keeps what is written to it.
    EXPECT_FALSE(store->inMemory());
    EXPECT_TRUE(store->entries().empty());
    store->setInt("level", 9);
    // Closing the store first means that the 9 below is read back from the file and not from the
    // live object.
    store.reset();
    EXPECT_EQ(KeyValueStore::open(file, log)->getInt("level"), 9);
    // Still one line after the second open: the replacement is accepted as valid, and the copy set
    // aside is left as it was.
    EXPECT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(readBytes(aside), original);
}

INSTANTIATE_TEST_SUITE_P(
    Files, StoreBadFile,
    ::testing::Values(BadFile{"Garbage", garbage, "file is not a database"},
                      BadFile{"TextFile", textFile, "file is not a database"},
                      BadFile{"TruncatedStore", truncatedStore, "malformed"},
                      BadFile{"OtherTable", otherTable, "unexpected table 'scores'"},
                      BadFile{"OtherColumns", otherColumns,
                              "table 'entries' has columns (key TEXT PRIMARY KEY, value REAL)"},
                      BadFile{"BadRow", badRow, "entry 'x' has kind 5"}),
    [](const auto& param) { return std::string(param.param.name); });

// The name .corrupt-1 is itself free, but .corrupt-1-wal is taken. Moving the files there would
// overwrite the earlier log, so a number counts as free only if its companion names are free too,
// and both files go to .corrupt-2.
TEST(StoreRecovery, MovesCompanionFilesAlongToTheFirstFreeName) {
    test::TempDir dir;
    const fs::path file = dir / "progress.db";
    garbage(file);
    writeBytes(suffixed(file, "-wal"), "old log");
    writeBytes(suffixed(file, ".corrupt-1-wal"), "an earlier casualty");

    Log log;
    auto store = KeyValueStore::open(file, log);
    EXPECT_EQ(log.count(), 1u);
    EXPECT_FALSE(store->inMemory());
    EXPECT_TRUE(fs::exists(suffixed(file, ".corrupt-2")));
    EXPECT_EQ(readBytes(suffixed(file, ".corrupt-2-wal")), "old log");
    EXPECT_EQ(readBytes(suffixed(file, ".corrupt-1-wal")), "an earlier casualty");
    EXPECT_FALSE(fs::exists(suffixed(file, ".corrupt-1")));
}

struct Unwritable {
    const char* name;
    // Returns the store file to open inside `dir`.
    std::function<fs::path(const fs::path& dir)> make;
};

class StoreUnwritable : public ::testing::TestWithParam<Unwritable> {};

// The path cannot hold a store, so the object must still work from memory. Later sets and a
// checkpoint must not add to the one line logged at open.
TEST_P(StoreUnwritable, FallsBackToMemoryWithOneLine) {
    test::TempDir dir;
    const fs::path file = GetParam().make(dir.path());
    Log log;
    LogCapture capture(log);
    auto store = KeyValueStore::open(file, log);
    ASSERT_EQ(capture.lines().size(), 1u);
    const std::string& line = capture.lines()[0];
    // rfind with position 0 can match only at the start, so this checks the prefix without
    // searching the rest of the line.
    EXPECT_EQ(line.rfind("store: cannot ", 0), 0u) << line;
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find("progress is kept in memory for this run"), std::string::npos) << line;
    EXPECT_TRUE(store->inMemory());
    store->setInt("level", 4);
    store->setFloat("best", 1.5f);
    store->checkpoint();
    EXPECT_EQ(store->getInt("level"), 4);
    EXPECT_EQ(store->getFloat("best"), 1.5f);
    EXPECT_EQ(capture.lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, StoreUnwritable,
    ::testing::Values(Unwritable{"FileInThePath",
                                 [](const fs::path& dir) {
                                     // A regular file stands where a parent directory is needed,
                                     // so the directories below it cannot be created.
                                     writeBytes(dir / "data", "not a directory");
                                     return dir / "data" / "sawline" / "progress.db";
                                 }},
                      Unwritable{"DirectoryInPlaceOfTheFile",
                                 [](const fs::path& dir) {
                                     // The child directory keeps the one at the store's path from
                                     // being empty, so it cannot be replaced by a plain remove or
                                     // rename.
                                     fs::create_directories(dir / "progress.db" / "inside");
                                     return dir / "progress.db";
                                 }},
                      // A directory that refuses new files even to root.
                      Unwritable{"ReadOnlyDirectory",
                                 [](const fs::path&) {
                                     return fs::path("/proc/self/sawline-progress.db");
                                 }}),
    [](const auto& param) { return std::string(param.param.name); });

// A lock is a passing condition and says nothing about the content, so the file must not be
// treated as corrupt. The run falls back to memory, and the next open after the lock is gone finds
// the old value.
TEST(StoreRecovery, ALockedStoreIsLeftAloneAndTheRunGoesOnInMemory) {
    test::TempDir dir;
    const fs::path file = dir / "progress.db";
    Log log;
    // This store is closed at the end of the statement. SQLite can leave write-ahead logging only
    // while no other connection has the file open, so the journal mode change below depends on it.
    KeyValueStore::open(file, log)->setInt("level", 6);
    const std::string before = readBytes(file);

    // Another program holds an exclusive lock (in rollback mode, where it blocks readers).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode=DELETE; BEGIN EXCLUSIVE; "
                           "INSERT INTO entries VALUES ('other', 0, 1)",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    auto store = KeyValueStore::open(file, log);
    EXPECT_TRUE(store->inMemory());
    EXPECT_EQ(log.count(), 1u);
    // The rollback discards the uncommitted 'other' row, and closing the handle releases the file
    // for the last open.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Had the locked file been taken for a damaged one, it would have been moved to this name.
    EXPECT_FALSE(fs::exists(suffixed(file, ".corrupt-1")));
    EXPECT_EQ(KeyValueStore::open(file, log)->getInt("level"), 6);
    EXPECT_EQ(log.count(), 1u);
}

// Makes every file this process writes stop growing past `bytes` until it goes out of scope.
class FileSizeLimit {
  public:
    // Lowers only the soft limit. The hard limit stays as it was, which lets the destructor raise
    // the soft one again without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = signal(SIGXFSZ, SIG_IGN);  // fail the write instead of the process
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler, so the signal is ignored for as long as the lowered
    // limit is in force.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        signal(SIGXFSZ, previousHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit previous_{};
    sighandler_t previousHandler_ = SIG_DFL;
};

// Simulates a full disk by capping file sizes. Failed saves must leave the values readable in the
// running store, log each kind of failure once, and not damage the file.
TEST(StoreRecovery, SetsThatTheDiskRefusesAreLoggedOnceAndKeptInMemory) {
    test::TempDir dir;
    const fs::path file = dir / "progress.db";
    Log log;
    LogCapture capture(log);
    auto store = KeyValueStore::open(file, log);
    // This set succeeds, which creates the -wal file measured below and gives the reopened store a
    // value to be checked against.
    store->setInt("level", 1);
    const std::string padding(1500, 'k');
    {
        // The log may grow by 64 KiB from its present size. The 300 keys hold over 1500 bytes
        // each, at least 450,000 bytes together, so the limit is reached well before the loop
        // ends.
        FileSizeLimit limit(fs::file_size(suffixed(file, "-wal")) + 64 * 1024);
        for (int i = 0; i < 300; ++i)
            store->setInt(padding + std::to_string(i), i);
    }
    ASSERT_GE(capture.lines().size(), 1u);
    std::set<std::string> distinct;
    for (const auto& line : capture.lines()) {
        EXPECT_EQ(line.rfind("store: could not save '", 0), 0u) << line;
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        // The text before the path names the key and would make every line unique. Cutting it off
        // leaves the part that tells the failures apart, so two lines for the same failure
        // collapse into one set element.
        distinct.insert(line.substr(line.find(file.string())));
    }
    EXPECT_EQ(distinct.size(), capture.lines().size()) << "a failure kind was logged twice";
    EXPECT_LE(capture.lines().size(), 3u);
    // The default of -1 is outside the stored range of 0 to 299, so a lost value cannot pass for a
    // stored one, as key 0 could with a default of 0.
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(store->getInt(padding + std::to_string(i), -1), i);

    // The file stays a valid store with what was written before the disk filled up.
    store.reset();
    auto reopened = KeyValueStore::open(file, log);
    EXPECT_FALSE(reopened->inMemory());
    EXPECT_EQ(reopened->getInt("level"), 1);
    // Lines about failed saves are allowed here; what must not appear is a report that the file
    // was rejected on reopening.
    for (const auto& line : capture.lines())
        EXPECT_EQ(line.find("not a valid store"), std::string::npos) << line;
}

}  // namespace
}  // namespace sawline
