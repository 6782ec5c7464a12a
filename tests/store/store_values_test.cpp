// Values through the store and back, from memory and from disk.

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/log.h"
#include "platform/store.h"
#include "support/temp_dir.h"

namespace sawline {
namespace {

using namespace std::string_view_literals;

// Comparing bits separates 0.0f from -0.0f, which compare equal, and lets a NaN match itself,
// which it never does with ==.
std::uint32_t bits(float f) {
    return std::bit_cast<std::uint32_t>(f);
}

class StoreValues : public ::testing::Test {
  protected:
    // Each call opens the same file with the same log, so a zero count at the end of a test covers
    // every store it opened.
    std::unique_ptr<KeyValueStore> open() { return KeyValueStore::open(file_, log_); }

    // Must stay above file_, whose initializer uses it: members are initialized in declaration
    // order.
    test::TempDir dir_;
    std::filesystem::path file_ = dir_ / "progress.db";
    Log log_;
};

// The extremes of int are included, so a narrower type or a lost sign along the way would show up.
const int kInts[] = {0, 1, -1, 300, -123456789, INT_MAX, INT_MIN};
const float kFloats[] = {0.0f,
                         -0.0f,
                         0.1f,
                         -2.5f,
                         123456.789f,
                         -3.0e38f,
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::denorm_min(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         std::bit_cast<float>(0x7fc12345u)};  // NaN with a payload

// The first store is destroyed at the end of the inner scope, so the second has to load everything
// from disk. The default of 7 is in neither table, so a missing key cannot look like a match.
TEST_F(StoreValues, IntsAndFloatsSurviveAReopenBitForBit) {
    {
        auto store = open();
        // A fallback to memory would make the reopen below meaningless, so the test stops here if
        // that happened.
        ASSERT_FALSE(store->inMemory());
        for (std::size_t i = 0; i < std::size(kInts); ++i)
            store->setInt("int" + std::to_string(i), kInts[i]);
        for (std::size_t i = 0; i < std::size(kFloats); ++i)
            store->setFloat("float" + std::to_string(i), kFloats[i]);
    }
    auto store = open();
    for (std::size_t i = 0; i < std::size(kInts); ++i)
        EXPECT_EQ(store->getInt("int" + std::to_string(i), 7), kInts[i]) << i;
    for (std::size_t i = 0; i < std::size(kFloats); ++i)
        EXPECT_EQ(bits(store->getFloat("float" + std::to_string(i), 7.0f)), bits(kFloats[i])) << i;
    EXPECT_EQ(log_.count(), 0u);
}

// A key holds one value of one type. After "speed" goes from 1.5f to the int 2, reading it as a
// float gives the default and not a converted 2.0f.
TEST_F(StoreValues, LaterSetsReplaceEarlierOnesIncludingTheType) {
    {
        auto store = open();
        store->setInt("level", 3);
        store->setInt("level", 4);
        store->setFloat("speed", 1.5f);
        store->setInt("speed", 2);  // now an int
        store->setInt("money", 10);
        store->setFloat("money", 10.5f);  // now a float
    }
    auto store = open();
    EXPECT_EQ(store->getInt("level"), 4);
    EXPECT_EQ(store->getInt("speed"), 2);
    EXPECT_EQ(store->getFloat("speed", -1.0f), -1.0f);
    EXPECT_EQ(store->getFloat("money"), 10.5f);
    EXPECT_EQ(store->getInt("money", -1), -1);
    // Six sets on three keys leave three entries, so a change of type replaces the old row instead
    // of adding one beside it.
    EXPECT_EQ(store->entries().size(), 3u);
}

TEST_F(StoreValues, AbsentKeysAndOtherTypesReadAsTheDefault) {
    auto store = KeyValueStore::openInMemory(log_);
    EXPECT_TRUE(store->inMemory());
    EXPECT_FALSE(store->hasKey("level"));
    EXPECT_EQ(store->getInt("level"), 0);
    EXPECT_EQ(store->getInt("level", 1), 1);
    // Compared as bits because -0.0f would pass an ordinary comparison with 0.0f.
    EXPECT_EQ(bits(store->getFloat("best")), bits(0.0f));
    EXPECT_EQ(store->getFloat("best", 2.5f), 2.5f);

    store->setInt("level", 5);
    store->setFloat("best", 9.75f);
    EXPECT_TRUE(store->hasKey("level"));
    EXPECT_TRUE(store->hasKey("best"));
    // The key exists but holds an int, so the float read gives the default of 0.0f and not 5.0f.
    EXPECT_EQ(store->getFloat("level"), 0.0f);
    EXPECT_EQ(store->getFloat("level", 3.0f), 3.0f);
    EXPECT_EQ(store->getInt("best"), 0);
    EXPECT_EQ(store->getInt("best", -4), -4);
    EXPECT_FALSE(store->hasKey("Level"));  // case-sensitive
}

// Keys that would change a statement's meaning if they were ever pasted into SQL text.
const std::string_view kAwkwardKeys[] = {
    "plain",       "Plain",
    "it's",        "\"quoted\"",
    "a; b",        "x'); DROP TABLE entries; --",
    "' OR '1'='1", "?1",
    "%_",          "",
    "line\nbreak", "nul\0inside"sv,
    "nul",         "ключ уровня",
};

// Each key gets its own number, from 100 up to 113, and both loops walk the array in the same
// order. If two keys were mixed up, for instance "nul" and the one that continues after a zero
// byte, the later set would overwrite the earlier and a number would be wrong.
TEST_F(StoreValues, KeysAreStoredAsPlainTextWhateverTheyContain) {
    {
        auto store = open();
        int i = 0;
        for (auto key : kAwkwardKeys)
            store->setInt(key, 100 + i++);
    }
    auto store = open();
    int i = 0;
    for (auto key : kAwkwardKeys) {
        EXPECT_TRUE(store->hasKey(key)) << key;
        EXPECT_EQ(store->getInt(key), 100 + i++) << key;
    }
    // An equal count shows that no two keys were merged and that the table survived the key
    // containing DROP TABLE.
    EXPECT_EQ(store->entries().size(), std::size(kAwkwardKeys));
    EXPECT_EQ(log_.count(), 0u);
}

// The order is by byte value: "Money" comes before "a" because capitals precede small letters in
// ASCII, and "level" comes before "level_progress" because a prefix sorts first.
TEST_F(StoreValues, EntriesAreSortedByKeyWithTheirTypes) {
    auto store = open();
    store->setInt("level", 12);
    store->setFloat("best", 2.5f);
    store->setInt("Money", 40);
    store->setInt("a", 1);
    store->setFloat("level_progress", 0.25f);

    auto entries = store->entries();
    std::vector<std::string> keys;
    for (const auto& e : entries)
        keys.push_back(e.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Money", "a", "best", "level", "level_progress"}));
    EXPECT_TRUE(entries[0].isInt);
    EXPECT_EQ(entries[0].intValue, 40);
    EXPECT_FALSE(entries[2].isInt);
    EXPECT_EQ(entries[2].floatValue, 2.5f);
}

// The error_code overload does not throw, and a missing file counts as 0 bytes. A log that was
// truncated and one that was deleted therefore look the same to the caller.
std::uintmax_t sizeOf(const std::filesystem::path& p) {
    std::error_code ec;
    auto size = std::filesystem::file_size(p, ec);
    return ec ? 0 : size;
}

TEST_F(StoreValues, TheWriteAheadLogGrowsUntilCheckpoint) {
    auto store = open();
    // Every set appends at least one 4 KiB page to the log. SQLite's automatic checkpoint
    // would start the log over after 1000 pages, so it could not grow past that.
    for (int i = 0; i < 1200; ++i)
        store->setInt("k" + std::to_string(i), i);
    std::filesystem::path wal = file_;
    wal += "-wal";
    EXPECT_GT(sizeOf(wal), 1200u * 4096u);

    store->checkpoint();
    EXPECT_EQ(sizeOf(wal), 0u);
    // Written after the checkpoint, so the reopened store must show both the entries already moved
    // into the main file and one that came later.
    store->setInt("after", 1);
    store.reset();

    auto reopened = open();
    EXPECT_EQ(reopened->getInt("k1199"), 1199);
    EXPECT_EQ(reopened->getInt("after"), 1);
    EXPECT_EQ(log_.count(), 0u);
}

// Neither "a" nor "b" exists beforehand. The second open finds the value, so the directories and
// the file were really created.
TEST_F(StoreValues, OpeningCreatesMissingDirectories) {
    auto nested = dir_ / "a" / "b" / "progress.db";
    {
        auto store = KeyValueStore::open(nested, log_);
        EXPECT_EQ(store->file(), nested);
        store->setInt("level", 2);
    }
    EXPECT_EQ(KeyValueStore::open(nested, log_)->getInt("level"), 2);
    EXPECT_EQ(log_.count(), 0u);
}

}  // namespace
}  // namespace sawline
