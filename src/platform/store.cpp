/*
 * Keeps int and float values by text key in a map, backed by a SQLite file when one can be used.
 * Opening checks the file and loads all its rows; after that reads are answered from the map
 * alone, and a set updates the map first and then writes one row through a prepared statement. A
 * null db_ means the store lives in memory only. A file with invalid content is renamed aside and
 * replaced, while one that cannot be reached is left where it is. Automatic checkpoints are off,
 * so the owner has to call checkpoint to fold the log back during a run.
 */
#include "platform/store.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <set>
#include <system_error>

#include "platform/bit_cast.h"
#include "platform/log.h"

namespace sawline {

namespace fs = std::filesystem;

namespace {

// These numbers are written to the file, so changing them would make existing stores load wrongly
// or be rejected.
constexpr int kIntKind = 0;
constexpr int kFloatKind = 1;

// One row per key; a float is kept as its bit pattern so every value (NaN payloads, -0)
// reads back exactly.
constexpr const char* kCreateTable =
    "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value INTEGER NOT NULL) WITHOUT ROWID";
// The text checkLayout builds from the table's columns. It must change together with kCreateTable,
// or a store made by this code would be judged invalid at its next opening and moved aside.
constexpr const char* kExpectedColumns = "key TEXT PRIMARY KEY, kind INTEGER, value INTEGER";
// The parameters are bound by number in set: key, kind, value. "excluded" is the row that could
// not be inserted, so an existing key takes over both its kind and its value.
constexpr const char* kUpsert =
    "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

constexpr const char* kMemoryNote = "progress is kept in memory for this run";

// sqlite3_close refuses to close while a statement is still open, so a Statement must be destroyed
// before its Connection.
struct ConnectionCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* st) const { sqlite3_finalize(st); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionCloser>;
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// Why a file could not serve as the store.
enum class Problem {
    None,
    Invalid,      // the file is there but holds no usable store: move it aside
    Unavailable,  // the file cannot be reached or written (permissions, lock, disk): leave it
};

struct Failure {
    Problem problem = Problem::None;
    std::string reason;
};

std::string oneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// SQLite's message for `rc`, with the operating system's reason where there is one.
std::string describe(sqlite3* db, int rc) {
    // There is no connection when SQLite could not even allocate one; the general text for the
    // code serves then.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    // The low byte is the primary code. For example, SQLITE_IOERR_READ is 266, and 266 & 0xff is
    // 10, which is SQLITE_IOERR.
    switch (rc & 0xff) {
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_READONLY:
        case SQLITE_PERM:
            if (int err = db ? sqlite3_system_errno(db) : 0; err != 0)
                text += ": " + std::generic_category().message(err);
            break;
        default:
            break;
    }
    return oneLine(std::move(text));
}

Failure sqliteFailure(sqlite3* db, int rc) {
    int primary = rc & 0xff;
    // Only these two codes say that the content itself is bad. Anything else, such as a busy lock
    // or a full disk, counts as Unavailable, so a good file is not moved aside over a passing
    // condition.
    bool invalid = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
    return {invalid ? Problem::Invalid : Problem::Unavailable, describe(db, rc)};
}

Failure invalid(std::string reason) {
    return {Problem::Invalid, oneLine(std::move(reason))};
}

// An empty result means success, which lets callers write "if (auto f = ...) return f". On failure
// SQLite sets the statement to null, so `out` holds nothing to finalize.
std::optional<Failure> prepare(sqlite3* db, const char* sql, Statement& out, unsigned flags = 0) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr);
    out.reset(raw);
    if (rc != SQLITE_OK) return sqliteFailure(db, rc);
    return std::nullopt;
}

// Accepts several statements separated by semicolons and stops at the first that fails.
std::optional<Failure> exec(sqlite3* db, const char* sql) {
    int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return sqliteFailure(db, rc);
    return std::nullopt;
}

std::string columnText(sqlite3_stmt* st, int column) {
    const auto* text = sqlite3_column_text(st, column);
    if (!text) return {};
    // The byte count is asked for after the text, because fetching the text may convert the value
    // and change its length. Passing the length also keeps embedded zero bytes.
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(st, column)));
}

// Runs a statement that yields one text row (a pragma) and returns that text.
std::optional<Failure> queryText(sqlite3* db, const char* sql, std::string& out) {
    Statement st;
    if (auto f = prepare(db, sql, st)) return f;
    int rc = sqlite3_step(st.get());
    if (rc == SQLITE_ROW) {
        out = columnText(st.get(), 0);
        return std::nullopt;
    }
    // No row is not an error here. The caller sees an empty string, which then fails its
    // comparison with "ok" or "wal".
    if (rc == SQLITE_DONE) {
        out.clear();
        return std::nullopt;
    }
    return sqliteFailure(db, rc);
}

std::string joined(const std::vector<std::string>& parts) {
    std::string text;
    for (const auto& part : parts) {
        if (!text.empty()) text += ", ";
        text += part;
    }
    return text;
}

// Checks that the schema is exactly the entries table. `empty` is set for a database with no
// schema at all (a new file), which the caller then sets up.
std::optional<Failure> checkLayout(sqlite3* db, bool& empty) {
    // SQLite's own objects start with "sqlite_" and are skipped. The underscore is escaped because
    // LIKE treats it as a wildcard, which would also hide a table named "sqliteXdata".
    Statement objects;
    if (auto f = prepare(db,
                         "SELECT type, name FROM sqlite_schema "
                         "WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY type, name",
                         objects))
        return f;
    bool hasTable = false;
    std::vector<std::string> unexpected;
    int rc;
    while ((rc = sqlite3_step(objects.get())) == SQLITE_ROW) {
        std::string type = columnText(objects.get(), 0);
        std::string name = columnText(objects.get(), 1);
        if (type == "table" && name == "entries")
            hasTable = true;
        else
            unexpected.push_back(type + " '" + name + "'");
    }
    // The loop also ends on an error, so this must come before any conclusion is drawn from a
    // possibly partial list.
    if (rc != SQLITE_DONE) return sqliteFailure(db, rc);
    // A database holding another table, view or index belongs to something else and is reported as
    // invalid, not written into.
    if (!unexpected.empty()) return invalid("unexpected " + joined(unexpected));
    empty = !hasTable;
    if (empty) return std::nullopt;

    Statement info;
    if (auto f = prepare(db, "PRAGMA table_info(entries)", info)) return f;
    std::vector<std::string> columns;
    while ((rc = sqlite3_step(info.get())) == SQLITE_ROW) {
        // In table_info, column 1 is the name, column 2 the declared type, and column 5 the
        // position in the primary key, 0 for none. The first column thus reads "key TEXT PRIMARY
        // KEY".
        std::string column = columnText(info.get(), 1) + " " + columnText(info.get(), 2);
        if (sqlite3_column_int(info.get(), 5) != 0) column += " PRIMARY KEY";
        columns.push_back(std::move(column));
    }
    if (rc != SQLITE_DONE) return sqliteFailure(db, rc);
    // The comparison is on the exact text, so the order of the columns counts as well.
    if (joined(columns) != kExpectedColumns)
        return invalid("table 'entries' has columns (" + joined(columns) + "), expected (" +
                       kExpectedColumns + ")");
    return std::nullopt;
}

bool existsQuietly(const fs::path& p) {
    std::error_code ec;
    // symlink_status looks at a link itself, so a dangling link still counts as present. The call
    // must stay on the left, since it fills `ec` for the test on the right.
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

fs::path withSuffix(const fs::path& p, const char* suffix) {
    fs::path out = p;
    // Appends to the file name: "progress.db" becomes "progress.db-wal". The '/' operator would
    // add a path element instead.
    out += suffix;
    return out;
}

// The first `<file>.corrupt-N` that is taken neither by itself nor by a companion file.
std::optional<fs::path> freeAsideName(const fs::path& file) {
    for (int n = 1; n < 10000; ++n) {
        fs::path candidate = withSuffix(file, (".corrupt-" + std::to_string(n)).c_str());
        bool taken = existsQuietly(candidate);
        // A rename replaces an existing target, so the companions' names must be free too. If only
        // "x.corrupt-1-wal" exists, number 1 is passed over and 2 is tried.
        for (const char* suffix : kCompanionSuffixes)
            taken = taken || existsQuietly(withSuffix(candidate, suffix));
        if (!taken) return candidate;
    }
    return std::nullopt;
}

// Renames the database and whatever companion files it has. Returns the error, if any.
std::optional<std::string> moveAside(const fs::path& file, const fs::path& to) {
    std::error_code ec;
    // The database goes first, so if this fails nothing has been moved.
    fs::rename(file, to, ec);
    if (ec) return ec.message();
    for (const char* suffix : kCompanionSuffixes) {
        fs::path companion = withSuffix(file, suffix);
        if (!existsQuietly(companion)) continue;
        // A log left behind would lie beside the fresh database under the very name SQLite looks
        // for. If this rename fails, the database has already moved, and the caller falls back to
        // memory.
        fs::rename(companion, withSuffix(to, suffix), ec);
        if (ec) return withSuffix(file, suffix).string() + ": " + ec.message();
    }
    return std::nullopt;
}

// A key as it appears in a log line: on one line and cut short when long.
std::string shownKey(std::string_view key) {
    constexpr std::size_t kMax = 60;
    // The limit counts bytes: a key of 75 bytes shows its first 60 followed by "...".
    std::string shown = oneLine(std::string(key.substr(0, kMax)));
    if (key.size() > kMax) shown += "...";
    return shown;
}

fs::path homeDir() {
    // A relative or empty HOME is ignored, and the user database is asked next. The current
    // directory is the last resort.
    if (const char* home = std::getenv("HOME"); home && *home == '/') return home;
    // getpwuid_r puts the strings that `entry` points to in this buffer, so it must outlive the
    // use of pw_dir. Returning builds a path with its own copy.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && *found->pw_dir == '/')
        return found->pw_dir;
    return fs::path(".");
}

}  // namespace

struct KeyValueStore::Database {
    // Members are destroyed in reverse order, so the connection must be declared before the
    // statement: upsert is then finalized before the connection closes.
    Connection connection;
    Statement upsert;
    // Failure codes already written to the log, so a failing disk does not flood it.
    std::set<int> saveFailures;
    std::set<int> checkpointFailures;

    struct Opened {
        std::unique_ptr<Database> db;
        Failure failure;
    };

    static Opened open(const fs::path& file, std::map<std::string, Value, std::less<>>& values);

  private:
    std::optional<Failure> setUp(const fs::path& file,
                                 std::map<std::string, Value, std::less<>>& values);
    std::optional<Failure> load(std::map<std::string, Value, std::less<>>& values);
};

KeyValueStore::Database::Opened KeyValueStore::Database::open(
    const fs::path& file, std::map<std::string, Value, std::less<>>& values) {
    auto db = std::make_unique<Database>();
    // A load that fails midway leaves rows in `values`, so they are dropped to let a second
    // attempt start empty. The failed connection is closed on return, before the caller renames
    // the file.
    if (auto failure = db->setUp(file, values)) {
        values.clear();
        return {nullptr, std::move(*failure)};
    }
    return {std::move(db), {}};
}

std::optional<Failure> KeyValueStore::Database::setUp(
    const fs::path& file, std::map<std::string, Value, std::less<>>& values) {
    sqlite3* raw = nullptr;
    // NOMUTEX leaves out the connection's own locking, so two threads must not use a store at the
    // same time. The content is not read yet: a file that is no database shows up at the first
    // query below.
    int rc =
        sqlite3_open_v2(file.c_str(), &raw,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // SQLite usually hands out a connection even when opening fails, and it still has to be
    // closed. Taking ownership before testing rc ensures that.
    connection.reset(raw);
    if (rc != SQLITE_OK) return Failure{Problem::Unavailable, describe(raw, rc)};
    sqlite3* db = raw;
    sqlite3_extended_result_codes(db, 1);
    // Until the file has proven to be a store, closing must not write into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Another process with the same file holds its lock for microseconds per set.
    sqlite3_busy_timeout(db, 200);
    // SQLite quietly opens a write-protected file for reading only, so success above does not
    // prove that sets can be saved.
    if (sqlite3_db_readonly(db, "main") == 1)
        return Failure{Problem::Unavailable, "the file is read-only"};

    std::string check;
    // The argument 1 stops the check at the first problem found. A sound database answers with the
    // single row "ok".
    if (auto f = queryText(db, "PRAGMA quick_check(1)", check)) return f;
    if (check != "ok") return invalid("quick_check: " + check);
    bool empty = false;
    if (auto f = checkLayout(db, empty)) return f;

    std::string mode;
    // WAL mode is recorded in the database header, so this changes the file and must stay behind
    // the content and layout checks.
    if (auto f = queryText(db, "PRAGMA journal_mode=WAL", mode)) return f;
    if (mode != "wal")
        return Failure{Problem::Unavailable,
                       "cannot use a write-ahead log (journal mode " + mode + ")"};
    // NORMAL keeps every committed set across a killed process; the automatic checkpoint is
    // off because it stalls the set that triggers it by milliseconds.
    if (auto f = exec(db, "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=0")) return f;
    if (empty) {
        if (auto f = exec(db, kCreateTable)) return f;
    }
    if (auto f = load(values)) return f;
    // The flag tells SQLite that the statement will be kept and reused for a long time.
    if (auto f = prepare(db, kUpsert, upsert, SQLITE_PREPARE_PERSISTENT)) return f;
    // All checks have passed, so closing may fold the log into the database again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return std::nullopt;
}

std::optional<Failure> KeyValueStore::Database::load(
    std::map<std::string, Value, std::less<>>& values) {
    sqlite3* db = connection.get();
    Statement rows;
    if (auto f = prepare(db, "SELECT key, kind, value FROM entries", rows)) return f;
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* st = rows.get();
        // Column types in SQLite are preferences, not guarantees, so a row can hold a blob or text
        // where a number is declared. The type is asked before columnText, which may convert the
        // value.
        if (sqlite3_column_type(st, 0) != SQLITE_TEXT)
            return invalid("an entry has a key that is not text");
        std::string key = columnText(st, 0);
        if (sqlite3_column_type(st, 1) != SQLITE_INTEGER ||
            sqlite3_column_type(st, 2) != SQLITE_INTEGER)
            return invalid("entry '" + shownKey(key) + "' is not a number");
        std::int64_t kind = sqlite3_column_int64(st, 1);
        std::int64_t stored = sqlite3_column_int64(st, 2);
        Value value;
        // The range test comes before the narrowing cast: kind 0 with 2147483648 does not fit an
        // int and ends up in the invalid branch.
        if (kind == kIntKind && stored >= INT32_MIN && stored <= INT32_MAX) {
            value.isInt = true;
            value.intValue = static_cast<int>(stored);
        } else if (kind == kFloatKind && stored >= 0 && stored <= UINT32_MAX) {
            value.isInt = false;
            value.floatValue = bit_cast<float>(static_cast<std::uint32_t>(stored));
        } else {
            // One bad row makes the whole file invalid. Rows already read are cleared by the
            // caller.
            return invalid("entry '" + shownKey(key) + "' has kind " + std::to_string(kind) +
                           " and value " + std::to_string(stored));
        }
        values.insert_or_assign(std::move(key), value);
    }
    if (rc != SQLITE_DONE) return sqliteFailure(db, rc);
    return std::nullopt;
}

KeyValueStore::KeyValueStore(Log& log, fs::path file, std::unique_ptr<Database> db,
                             std::map<std::string, Value, std::less<>> values)
    : log_(log), file_(std::move(file)), db_(std::move(db)), values_(std::move(values)) {}

// Defined here because deleting db_ needs the complete Database type.
KeyValueStore::~KeyValueStore() = default;

std::unique_ptr<KeyValueStore> KeyValueStore::openInMemory(Log& log) {
    return std::unique_ptr<KeyValueStore>(new KeyValueStore(log, {}, nullptr, {}));
}

// Always returns a store. Each path that cannot use the file logs one line and falls back to an
// empty store in memory.
std::unique_ptr<KeyValueStore> KeyValueStore::open(const fs::path& file, Log& log) {
    const std::string name = file.string();
    // A bare file name has no parent, so there is nothing to create.
    if (fs::path parent = file.parent_path(); !parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
        if (ec) {
            log.write("store: cannot create directory " + parent.string() + " for " + name + " (" +
                      ec.message() + "); " + kMemoryNote);
            return openInMemory(log);
        }
    }

    std::map<std::string, Value, std::less<>> values;
    auto first = Database::open(file, values);
    if (first.db)
        return std::unique_ptr<KeyValueStore>(
            new KeyValueStore(log, file, std::move(first.db), std::move(values)));
    // The file may be perfectly good but locked or unreadable, so it is neither moved nor
    // replaced.
    if (first.failure.problem != Problem::Invalid) {
        log.write("store: cannot open " + name + " (" + first.failure.reason + "); " + kMemoryNote);
        return openInMemory(log);
    }

    // The file is not a store: keep its bytes under another name and start over.
    const std::string what =
        "store: " + name + " is not a valid store (" + first.failure.reason + "); ";
    auto aside = freeAsideName(file);
    if (!aside) {
        log.write(what + "found no free name to move it aside; " + kMemoryNote);
        return openInMemory(log);
    }
    if (auto error = moveAside(file, *aside)) {
        log.write(what + "could not move it aside to " + aside->string() + " (" + *error + "); " +
                  kMemoryNote);
        return openInMemory(log);
    }
    // `values` is empty again at this point, because the failed first attempt cleared it. The old
    // path is free now, so SQLite creates a new file there.
    auto fresh = Database::open(file, values);
    if (!fresh.db) {
        log.write(what + "moved aside to " + aside->string() +
                  ", but a fresh one could not be created (" + fresh.failure.reason + "); " +
                  kMemoryNote);
        return openInMemory(log);
    }
    log.write(what + "moved aside to " + aside->string() + " and started a fresh one");
    return std::unique_ptr<KeyValueStore>(
        new KeyValueStore(log, file, std::move(fresh.db), std::move(values)));
}

// The map's transparent comparison finds a string_view without building a string. Map nodes do not
// move, so later insertions leave the returned pointer valid.
const KeyValueStore::Value* KeyValueStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool KeyValueStore::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

// Kinds are not converted: after setFloat on a key, getInt returns `def` although hasKey is true.
int KeyValueStore::getInt(std::string_view key, int def) const {
    const Value* v = find(key);
    return v && v->isInt ? v->intValue : def;
}

float KeyValueStore::getFloat(std::string_view key, float def) const {
    const Value* v = find(key);
    return v && !v->isInt ? v->floatValue : def;
}

// Replaces the kind along with the value, so a key that held a float is an int from then on.
void KeyValueStore::setInt(std::string_view key, int value) {
    set(key, Value{true, value, 0.0f});
}

void KeyValueStore::setFloat(std::string_view key, float value) {
    set(key, Value{false, 0, value});
}

void KeyValueStore::set(std::string_view key, const Value& value) {
    // The value in memory stands even when the disk refuses it.
    if (auto it = values_.find(key); it != values_.end())
        it->second = value;
    else
        values_.emplace(std::string(key), value);
    if (!db_) return;

    sqlite3_stmt* st = db_->upsert.get();
    // Going through an unsigned 32-bit value keeps the stored number from being negative: -0.0f is
    // saved as 2147483648, which load accepts.
    std::int64_t stored = value.isInt ? std::int64_t{value.intValue}
                                      : std::int64_t{bit_cast<std::uint32_t>(value.floatValue)};
    // A default string_view has no data pointer, which SQLite would bind as NULL.
    const char* text = key.data() ? key.data() : "";
    // SQLITE_STATIC means SQLite does not copy the key, so its bytes must stay alive until the
    // bindings are cleared below. The length is passed because a string_view need not end in a
    // zero.
    int rc = sqlite3_bind_text(st, 1, text, static_cast<int>(key.size()), SQLITE_STATIC);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int(st, 2, value.isInt ? kIntKind : kFloatKind);
    if (rc == SQLITE_OK) rc = sqlite3_bind_int64(st, 3, stored);
    if (rc == SQLITE_OK) rc = sqlite3_step(st);
    // Runs after failures too: the shared statement must be reset before it can be bound again,
    // and clearing the bindings drops the pointer to the caller's key.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    if (rc == SQLITE_DONE || rc == SQLITE_OK) return;
    if (db_->saveFailures.insert(rc).second)
        log_.write("store: could not save '" + shownKey(key) + "' to " + file_.string() + " (" +
                   describe(db_->connection.get(), rc) +
                   "); values are kept in memory for this run");
}

// Copies come out sorted by key, as the map orders them. isInt tells which of the two number
// fields carries the value.
std::vector<KeyValueStore::Entry> KeyValueStore::entries() const {
    std::vector<Entry> out;
    out.reserve(values_.size());
    for (const auto& [key, v] : values_)
        out.push_back({key, v.isInt, v.intValue, v.floatValue});
    return out;
}

void KeyValueStore::checkpoint() {
    if (!db_) return;
    sqlite3* db = db_->connection.get();
    // TRUNCATE copies the whole log into the database and then cuts the log file to zero bytes. It
    // waits for other users of the file within the busy timeout and reports a failure code if they
    // do not finish.
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK && db_->checkpointFailures.insert(rc).second)
        log_.write("store: could not checkpoint " + file_.string() + " (" + describe(db, rc) + ")");
}

fs::path defaultDataDir() {
    // Only an absolute path counts: "/data" gives "/data/sawline", while a relative or empty value
    // falls through to the home directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
        return fs::path(xdg) / "sawline";
    return homeDir() / ".local" / "share" / "sawline";
}

fs::path defaultStoreFile() {
    return defaultDataDir() / "progress.db";
}

}  // namespace sawline
