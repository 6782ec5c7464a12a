#pragma once
// The player's progress: int and float values by case-sensitive string key, kept on disk.
//
// Reads come from a copy loaded at open; every set is written through at once as one committed
// statement, so a killed process keeps every set that returned. A file that is not a valid
// store is moved aside (never deleted) and a fresh one takes its place; when nothing can be
// written at all the store lives in memory for the run. No operation throws.

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sawline {

class Log;

class KeyValueStore {
  public:
    struct Entry {
        std::string key;
        bool isInt = true;
        int intValue = 0;
        float floatValue = 0.0f;
    };

    // Opens (or creates, with its missing parent directories) the store at `file`. Problems
    // are written to `log`, which must outlive the store.
    static std::unique_ptr<KeyValueStore> open(const std::filesystem::path& file, Log& log);
    // A store that is never written to disk.
    static std::unique_ptr<KeyValueStore> openInMemory(Log& log);

    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool hasKey(std::string_view key) const;
    // A key that is absent or holds the other type reads as `def`.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);

    // Every value, sorted by key.
    std::vector<Entry> entries() const;

    // Copies the write-ahead log into the database file. Sets never do this on their own, so
    // the caller picks a moment where the stall does not show.
    void checkpoint();

    // The file behind the store; empty when it lives in memory only.
    const std::filesystem::path& file() const { return file_; }
    bool inMemory() const { return file_.empty(); }

  private:
    struct Value {
        bool isInt = true;
        int intValue = 0;
        float floatValue = 0.0f;
    };
    struct Database;

    KeyValueStore(Log& log, std::filesystem::path file, std::unique_ptr<Database> db,
                  std::map<std::string, Value, std::less<>> values);
    const Value* find(std::string_view key) const;
    void set(std::string_view key, const Value& value);

    Log& log_;
    std::filesystem::path file_;
    std::unique_ptr<Database> db_;
    std::map<std::string, Value, std::less<>> values_;
};

// Where the game keeps its files: $XDG_DATA_HOME/sawline when XDG_DATA_HOME is an absolute
// path, otherwise ~/.local/share/sawline.
std::filesystem::path defaultDataDir();
// defaultDataDir()/progress.db
std::filesystem::path defaultStoreFile();

}  // namespace sawline
