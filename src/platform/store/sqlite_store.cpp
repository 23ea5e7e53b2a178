#include "platform/store/sqlite_store.h"

#include "platform/files/data_folder_sync.h"
#include "platform/log/log.h"
#include "platform/store/database_file_check.h"
#include "platform/store/wal_checkpointer.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <sqlite3.h>
#include <unistd.h>

namespace stuntline {

namespace fs = std::filesystem;

namespace {

// The type column; the numbers are on disk, so they never change.
enum class ValueType : int { Int = 0, Float = 1, String = 2 };

// WITHOUT ROWID: the key is the only lookup, so the table is its own index. The value column
// has no declared type, so SQLite stores each value exactly as bound, with no conversion.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

// How long opening waits for another process holding the database (a second game instance).
// Once open, the store's connection holds the file alone, and a database busy for any reason is
// a failed write, kept in memory and retried.
constexpr int kOpenBusyMs = 250;

int primary(int rc) {
    return rc & 0xff;
}

bool isDamage(int rc) {
    return primary(rc) == SQLITE_CORRUPT || primary(rc) == SQLITE_NOTADB;
}

std::string errorText(sqlite3* db, int rc) {
    std::string text = sqlite3_errstr(rc);
    if (db) {
        const char* msg = sqlite3_errmsg(db);
        if (msg && text != msg) text += std::string(": ") + msg;
        if (int err = sqlite3_system_errno(db)) text += std::string(" (") + std::strerror(err) + ")";
    }
    return text;
}

// A key as it can be shown in a log line: short, with odd bytes escaped.
std::string printable(std::string_view key) {
    constexpr size_t kMax = 64;
    std::string out = "\"";
    for (size_t i = 0; i < key.size() && i < kMax; ++i) {
        auto c = static_cast<unsigned char>(key[i]);
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            out += char(c);
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    if (key.size() > kMax) out += "...";
    return out + "\"";
}

// Keys for a log line: all of them up to a point, then how many more.
template <class Keys>
std::string keyList(const Keys& keys) {
    constexpr size_t kMaxNamed = 50;
    std::string out;
    size_t n = 0;
    for (const auto& key : keys) {
        if (n == kMaxNamed) {
            out += " and " + std::to_string(keys.size() - n) + " more";
            break;
        }
        out += (n++ ? ", " : "") + printable(key);
    }
    return out;
}

// A string_view made from nothing has a null data pointer, which SQLite would bind as NULL.
const char* bytesOf(std::string_view s) {
    return s.data() ? s.data() : "";
}

int execute(sqlite3* db, const char* sql) {
    return sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
}

// Runs a statement that yields one text row (a pragma) and returns that row in `out`.
int queryText(sqlite3* db, const char* sql, std::string& out) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        out = text ? reinterpret_cast<const char*>(text) : "";
        rc = SQLITE_OK;
    } else if (rc == SQLITE_DONE) {
        out.clear();
        rc = SQLITE_OK;
    }
    sqlite3_finalize(stmt);
    return rc;
}

// ForeignLog: the file is ours but the log beside it belongs to another database.
enum class Outcome { Opened, Damaged, ForeignLog, Failed };

struct Attempt {
    Outcome outcome = Outcome::Failed;
    std::string reason;
};

// Closes a connection without letting SQLite checkpoint into a file we are about to move aside:
// the damaged file is kept as it was found.
void closeUntouched(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close_v2(db);
}

enum class Access {
    ReadWrite,
    // Reads the file and its log, through a -shm that exists or can be made.
    ReadOnly,
    // Reads the file and its log into memory of its own, where no -shm can be made (a
    // read-only folder after a killed game): no locks, so only where no one can write anyway.
    PrivateLog,
    // Reads the main file only, without its log.
    Snapshot,
};

bool readOnlyAccess(Access access) {
    return access != Access::ReadWrite;
}

// "file:" URI of a path, escaping all but the plainest bytes.
std::string fileUri(const fs::path& path) {
    std::string out = "file:";
    for (unsigned char c : path.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            out += char(c);
        } else {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

fs::path withSuffix(fs::path path, const char* suffix) {
    path += suffix;
    return path;
}

// The identity every write stamps into page 1 (the header's user version), so that every log this
// store writes carries it.
std::string stampStatement(int32_t identity) {
    return "PRAGMA user_version=" + std::to_string(identity);
}

// Opens and checks the database file; on success `db` is ready for prepare(). `fileIdentity` is
// the identity the main file's own header holds (0: none yet).
Attempt openConnection(const fs::path& path, Access access, const SqliteStoreOptions& options, uint32_t fileIdentity,
                       sqlite3*& db) {
    db = nullptr;
    const bool readOnly = readOnlyAccess(access);
    int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) | SQLITE_OPEN_NOMUTEX;
    std::string name = path.string();
    if (access == Access::PrivateLog) name = fileUri(path) + "?vfs=unix-none";
    if (access == Access::Snapshot) name = fileUri(path) + "?immutable=1";
    if (access == Access::PrivateLog || access == Access::Snapshot) flags |= SQLITE_OPEN_URI;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    auto fail = [&](int code, std::string reason = {}) {
        Attempt a{isDamage(code) ? Outcome::Damaged : Outcome::Failed,
                  reason.empty() ? errorText(db, code) : std::move(reason)};
        closeUntouched(db);
        db = nullptr;
        return a;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenBusyMs);
    // Exclusive locking keeps the log's index in the connection's own memory, not in a -shm. The
    // writing connection takes it too: the data folder's lock already keeps other launches out, and
    // a commit then costs no file locks and no shared-memory updates.
    if ((access == Access::PrivateLog || access == Access::ReadWrite) &&
        (rc = execute(db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK)
        return fail(rc);

    // Checked before anything is written, so a damaged file is judged as it was found.
    std::string check;
    rc = queryText(db, "PRAGMA quick_check", check);
    if (rc != SQLITE_OK) return fail(rc);
    if (check != "ok") return fail(SQLITE_CORRUPT, "quick_check: " + check);
    // A database that is not ours (or of an old shape) counts as damage, so it is kept as found.
    // That includes our own file read through another database's log.
    std::string objects, prefs;
    rc = queryText(db, "SELECT count(*) FROM sqlite_schema", objects);
    if (rc == SQLITE_OK) rc = queryText(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'", prefs);
    if (rc != SQLITE_OK) return fail(rc);
    if (prefs == "0" && objects != "0")
        return fail(SQLITE_CORRUPT, "not a player database: it holds no prefs table");
    if (prefs != "0") {
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &probe, nullptr);
        sqlite3_finalize(probe);
        if (rc != SQLITE_OK) return fail(SQLITE_CORRUPT, "not a player database: " + errorText(db, rc));
    }
    // SQLite replays any log whose own header and frames agree, whichever database wrote it. Every
    // write of ours puts page 1, with the file's identity, into the log; another player's log
    // carries that player's identity instead. A log without page 1 (from a game that did not
    // stamp) tells nothing and is read as before.
    if (fileIdentity != 0 && access != Access::Snapshot) {
        std::string identity;
        rc = queryText(db, "PRAGMA user_version", identity);
        if (rc != SQLITE_OK) return fail(rc);
        if (std::atoll(identity.c_str()) != int32_t(fileIdentity)) {
            closeUntouched(db);
            db = nullptr;
            return {Outcome::ForeignLog, "its log " + withSuffix(path, "-wal").filename().string() +
                                             " belongs to another database"};
        }
    }

    if (!readOnly) {
        // A new file's pages (a file made earlier keeps its own): every write puts one page into
        // the log, and a small one is copied, summed and written in a quarter of the time. The
        // store's rows are a few dozen short values.
        rc = execute(db, "PRAGMA page_size=1024");
        if (rc != SQLITE_OK) return fail(rc);
        std::string mode;
        rc = queryText(db, "PRAGMA journal_mode=WAL", mode);
        if (rc != SQLITE_OK) return fail(rc);
        if (mode != "wal")
            return fail(SQLITE_CANTOPEN, "cannot use a write-ahead log (journal mode " + mode + ")");
        rc = execute(db, options.syncFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        if (rc != SQLITE_OK) return fail(rc);
        rc = execute(db, kCreateTable);
        if (rc != SQLITE_OK) return fail(rc);
        // The log file is cut back to the cap whenever it starts over, and no further: a write
        // that lands on a page the file already has costs about 2 us less, and much less at the
        // slow end, than one that grows it.
        std::string pageSize;
        rc = queryText(db, "PRAGMA page_size", pageSize);
        if (rc != SQLITE_OK) return fail(rc);
        const int64_t limitBytes = int64_t(options.logCapPages) * std::atoll(pageSize.c_str());
        const std::string limit = "PRAGMA journal_size_limit=" + std::to_string(limitBytes);
        rc = execute(db, limit.c_str());
        if (rc != SQLITE_OK) return fail(rc);
    }
    sqlite3_busy_timeout(db, 0);
    return {Outcome::Opened, {}};
}

// Why a folder cannot hold the database's files, or empty when it can as far as we can tell.
std::string unwritableFolder(const fs::path& folder) {
    if (::access(folder.c_str(), W_OK) == 0) return {};
    return "the folder " + folder.string() + " cannot be written: " + std::strerror(errno);
}

// "<name>.damaged-<unix time>", with a number after it when an earlier one took that name.
fs::path asideName(const fs::path& path) {
    std::error_code ec;
    fs::path aside;
    std::string stamp = ".damaged-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    auto taken = [&](const fs::path& p) {
        return fs::exists(fs::symlink_status(p, ec)) || fs::exists(fs::symlink_status(withSuffix(p, "-wal"), ec));
    };
    for (int n = 0;; ++n) {
        aside = path;
        aside += stamp;
        if (n) aside += '-' + std::to_string(n);
        if (!taken(aside) || n == 1000) break;
    }
    return aside;
}

// Renames the damaged file, with its -wal and -shm, to asideName() (its log alone when the file
// itself is missing).
bool moveAside(const fs::path& path, const std::string& reason, Log& log) {
    std::error_code ec;
    const fs::path aside = asideName(path);
    const bool fileThere = fs::exists(fs::symlink_status(path, ec));
    ec.clear();
    if (fileThere) fs::rename(path, aside, ec);
    if (ec) {
        log.error("player data file " + path.string() + " is damaged (" + reason +
                  ") and cannot be moved aside to " + aside.string() + ": " + ec.message());
        return false;
    }
    std::string moved = fileThere ? aside.string() : "";
    for (const char* suffix : {"-wal", "-shm"}) {
        fs::path from = withSuffix(path, suffix);
        fs::path to = withSuffix(aside, suffix);
        if (!fs::exists(fs::symlink_status(from, ec))) continue;
        fs::rename(from, to, ec);
        // A log left beside the fresh file would be replayed into it.
        if (ec) fs::remove(from, ec);
        else if (moved.empty() && std::string_view(suffix) == "-wal") moved = to.string();
    }
    log.error("player data file " + path.string() + " is damaged (" + reason + "); moved it to " + moved +
              " and started a fresh one");
    return true;
}

// Renames a log that is not the file's own, with its -shm, to asideName() + "-wal" / "-shm"; the
// file stays, with the values it holds.
bool moveLogAside(const fs::path& path, const std::string& reason, Log& log) {
    std::error_code ec;
    const fs::path aside = asideName(path);
    const fs::path from = withSuffix(path, "-wal"), to = withSuffix(aside, "-wal");
    fs::rename(from, to, ec);
    if (ec) {
        log.error("player data file " + path.string() + " is damaged (" + reason +
                  ") and its log cannot be moved aside to " + to.string() + ": " + ec.message());
        return false;
    }
    // The index of the log moved aside must not be taken for the next one's.
    const fs::path shm = withSuffix(path, "-shm");
    if (fs::exists(fs::symlink_status(shm, ec))) {
        fs::rename(shm, withSuffix(aside, "-shm"), ec);
        if (ec) fs::remove(shm, ec);
    }
    log.error("player data file " + path.string() + " is damaged (" + reason + "); moved the log to " +
              to.string() + " and kept the values saved in the file itself");
    return true;
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const fs::path& folder, Log& log, SqliteStoreOptions options) {
    const fs::path path = folder / kFileName;
    DatabaseFileCheck file = checkDatabaseFile(path);
    // The identity the main file holds; a fresh file has none.
    uint32_t identity = file.identity;

    // Opens, prepares and loads; the store owns the connection from here on.
    auto attempt = [&](Access access, std::unique_ptr<SqliteStore>& store) {
        sqlite3* db = nullptr;
        Attempt a = openConnection(path, access, options, identity, db);
        if (a.outcome != Outcome::Opened) return a;
        const bool readOnly = readOnlyAccess(access) || sqlite3_db_readonly(db, "main") == 1;
        store.reset(new SqliteStore(db, path, log, options, readOnly));
        if (store->prepare() && store->load()) return a;
        int rc = sqlite3_errcode(db);
        a.outcome = isDamage(rc) ? Outcome::Damaged : Outcome::Failed;
        a.reason = errorText(db, rc);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        store.reset();
        return a;
    };

    std::unique_ptr<SqliteStore> store;
    Attempt a;
    if (file.state == DatabaseFileCheck::State::Damaged) {
        a = {Outcome::Damaged, file.reason};
    } else {
        if (file.state == DatabaseFileCheck::State::Empty)
            log.info("player data file " + path.string() +
                     " is empty (a first launch ended before anything was saved); starting it afresh");
        a = attempt(Access::ReadWrite, store);
    }
    if (a.outcome == Outcome::ForeignLog && moveLogAside(path, a.reason, log)) a = attempt(Access::ReadWrite, store);
    if (a.outcome == Outcome::Damaged) {
        if (!moveAside(path, a.reason, log)) return nullptr;
        identity = 0;
        a = attempt(Access::ReadWrite, store);
    }
    if (a.outcome == Outcome::Opened) {
        if (store->readOnly_) {
            log.error("player data file " + path.string() + " can only be read; changes stay in memory");
            store->reported_.insert(SQLITE_READONLY);
        } else {
            store->stampIdentity(identity);
            store->startCheckpointer();
        }
        return store;
    }

    // A folder or file we may not write: keep the values already saved, play on in memory.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        log.error("cannot open player data file " + path.string() + ": " + a.reason);
        return nullptr;
    }
    std::string reason = unwritableFolder(folder);
    if (reason.empty()) reason = a.reason;
    const bool logThere = logHoldsFrames(withSuffix(path, "-wal"));
    std::string lost;
    if (attempt(Access::ReadOnly, store).outcome != Outcome::Opened &&
        !(logThere && attempt(Access::PrivateLog, store).outcome == Outcome::Opened)) {
        if (attempt(Access::Snapshot, store).outcome != Outcome::Opened) {
            log.error("cannot open player data file " + path.string() + ": " + reason);
            return nullptr;
        }
        if (logThere)
            lost = "; its newest writes, in " + withSuffix(path, "-wal").string() +
                   ", cannot be read here, so the values saved before them are shown";
    }
    log.error("player data file " + path.string() + " can only be read here (" + reason +
              "); loaded the values saved there" + lost + "; changes stay in memory");
    store->reported_.insert(SQLITE_READONLY);
    return store;
}

SqliteStore::SqliteStore(sqlite3* db, fs::path path, Log& log, SqliteStoreOptions options, bool readOnly)
    : db_(db), path_(std::move(path)), log_(log), options_(options), readOnly_(readOnly) {
    if (readOnly_) return;
    if (options_.autoCheckpointPages > 0) {
        sqlite3_wal_autocheckpoint(db_, options_.autoCheckpointPages);
    } else {
        // Replaces SQLite's automatic checkpoint: we only learn the log's size after each commit.
        sqlite3_wal_hook(
            db_,
            [](void* self, sqlite3*, const char*, int pages) {
                static_cast<SqliteStore*>(self)->walPages_ = pages;
                return SQLITE_OK;
            },
            this);
    }
}

void SqliteStore::startCheckpointer() {
    if (options_.autoCheckpointPages > 0) return;
    // The commit that starts the log over carries the stamp; made on the worker right after the
    // round, it spares the next write the stamp's page and transaction.
    checkpointer_ = WalCheckpointer::start(db_, connection_, options_.checkpointPages, options_.logCapPages,
                                           [this](unsigned long mark) {
                                               if (!stamp_) return;
                                               if (stampAlone() == SQLITE_DONE) {
                                                   seenEpoch_ = mark;
                                               } else if (!sqlite3_get_autocommit(db_)) {
                                                   step(rollback_);
                                               }
                                           });
}

SqliteStore::~SqliteStore() {
    if (!retryUnsaved()) {
        // On a full disk the log's own space may be what is missing.
        if (checkpointer_) {
            reportCheckpointFailure();
            checkpointer_.reset();
        }
        if (!readOnly_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        retryUnsaved();
    }
    if (!unsaved_.empty())
        log_.error(std::to_string(unsaved_.size()) +
                   (unsaved_.size() == 1 ? " write could not be saved to " : " writes could not be saved to ") +
                   path_.string() + (unsaved_.size() == 1 ? " and is lost: " : " and are lost: ") +
                   keyList(unsaved_));
    reportCheckpointFailure();
    checkpointer_.reset();
    for (sqlite3_stmt* stmt : {upsert_, begin_, commit_, rollback_, stamp_})
        sqlite3_finalize(stmt);
    // The last connection: SQLite checkpoints the whole log and removes it.
    sqlite3_close_v2(db_);
}

void SqliteStore::waitForCheckpoints() {
    if (checkpointer_) checkpointer_->settle();
}

bool SqliteStore::prepare() {
    if (readOnly_) return true;
    auto prep = [&](const char* sql, sqlite3_stmt*& stmt) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) == SQLITE_OK;
    };
    return prep("INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)", upsert_) &&
           prep("BEGIN IMMEDIATE", begin_) && prep("COMMIT", commit_) && prep("ROLLBACK", rollback_);
}

bool SqliteStore::load() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        // An empty database opened read-only has no table yet, and nothing to load.
        std::string tables;
        return readOnly_ && queryText(db_, "SELECT count(*) FROM sqlite_schema", tables) == SQLITE_OK &&
               tables == "0";
    }
    std::vector<std::string> unreadable;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        std::string_view key(keyText ? keyText : "", size_t(sqlite3_column_bytes(stmt, 0)));
        int kind = sqlite3_column_type(stmt, 2);
        bool read = keyText != nullptr;
        switch (static_cast<ValueType>(sqlite3_column_int(stmt, 1))) {
        case ValueType::Int: {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            read = read && kind == SQLITE_INTEGER && v >= std::numeric_limits<int32_t>::min() &&
                   v <= std::numeric_limits<int32_t>::max();
            if (read) cache_.set(key, int32_t(v));
            break;
        }
        case ValueType::Float:
            if (read && kind == SQLITE_BLOB && sqlite3_column_bytes(stmt, 2) == sizeof(float)) {
                float f;
                std::memcpy(&f, sqlite3_column_blob(stmt, 2), sizeof f);
                cache_.set(key, f);
            } else if (read && (kind == SQLITE_FLOAT || kind == SQLITE_INTEGER)) {
                cache_.set(key, float(sqlite3_column_double(stmt, 2)));
            } else {
                read = false;
            }
            break;
        case ValueType::String: {
            read = read && kind == SQLITE_TEXT;
            auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            if (read) cache_.set(key, std::string(text ? text : "", size_t(sqlite3_column_bytes(stmt, 2))));
            break;
        }
        default:
            read = false;
        }
        if (!read) unreadable.emplace_back(key);
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE) return false;
    // Kept on disk as they are: a later write of the same key replaces them.
    if (!unreadable.empty())
        log_.error("ignored " + std::to_string(unreadable.size()) + " unreadable " +
                   (unreadable.size() == 1 ? "entry" : "entries") + " in " + path_.string() + ": " +
                   keyList(unreadable));
    return true;
}

void SqliteStore::stampIdentity(uint32_t inMainFile) {
    std::string text;
    if (queryText(db_, "PRAGMA user_version", text) != SQLITE_OK) return;
    auto identity = int32_t(std::atoll(text.c_str()));
    if (identity == 0) {
        std::random_device seed;
        identity = int32_t(std::uniform_int_distribution<int32_t>(1, std::numeric_limits<int32_t>::max())(seed));
        if (execute(db_, stampStatement(identity).c_str()) != SQLITE_OK) return;
    }
    // Into the main file at once, so a log of ours is never judged against a file without it.
    if (uint32_t(identity) != inMainFile)
        sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    const std::string sql = stampStatement(identity);
    sqlite3_prepare_v3(db_, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stamp_, nullptr);
}

int SqliteStore::step(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

int SqliteStore::commitOne(std::string_view key, const StoreValue& value) {
    if (readOnly_) return SQLITE_READONLY;
    if (!stamp_) return persist(key, value);
    // Every log carries page 1 with the identity (see open): the first commit of each log puts it
    // there, in one transaction with the write. A commit that goes on with the log of the
    // previous one (no whole copy since, read under the connection lock) is the write alone.
    const unsigned long epoch = checkpointer_ ? checkpointer_->wholeCopyMark() : kNoEpoch;
    const bool goesOn = epoch != kNoEpoch && epoch == seenEpoch_;
    const int pagesBefore = walPages_;
    int rc;
    if (goesOn) {
        rc = persist(key, value);
    } else {
        rc = step(begin_);
        if (rc == SQLITE_DONE) rc = persist(key, value);
        if (rc == SQLITE_DONE) rc = step(stamp_);
        if (rc == SQLITE_DONE) rc = step(commit_);
    }
    if (rc != SQLITE_DONE) {
        seenEpoch_ = kNoEpoch;
        return rc;
    }
    seenEpoch_ = epoch;
    // The log shrank although no round of ours copied it: stamped at once rather than left
    // without page 1.
    if (goesOn && walPages_ <= pagesBefore) return stampAlone();
    return rc;
}

int SqliteStore::stampAlone() {
    int rc = step(begin_);
    if (rc == SQLITE_DONE) rc = step(stamp_);
    if (rc == SQLITE_DONE) rc = step(commit_);
    if (rc != SQLITE_DONE) seenEpoch_ = kNoEpoch;
    return rc;
}

void SqliteStore::write(std::string_view key, StoreValue value) {
    // The cache first: reads return the value whatever the disk does.
    cache_.set(key, std::move(value));
    {
        std::lock_guard hold(connection_);
        int rc = commitOne(key, *cache_.find(key));
        if (rc != SQLITE_DONE) {
            writeFailed(key, rc);
            return;
        }
    }
    if (!unsaved_.empty())
        if (auto it = unsaved_.find(key); it != unsaved_.end()) unsaved_.erase(it);
    committed();
}

void SqliteStore::committed() {
    dataFolderChanged();
    if (!checkpointer_) return;
    checkpointer_->logGrew(walPages_);
    reportCheckpointFailure();
}

void SqliteStore::reportCheckpointFailure() {
    if (!checkpointer_) return;
    auto failure = checkpointer_->takeFailure();
    if (!failure || !reported_.insert(primary(failure->code)).second) return;
    log_.error("cannot checkpoint " + path_.string() + ": " + failure->text +
               " (the log grows until it can; further failures of this kind are not logged)");
}

int SqliteStore::persist(std::string_view key, const StoreValue& value) {
    if (readOnly_) return SQLITE_READONLY;
    sqlite3_bind_text64(upsert_, 1, bytesOf(key), key.size(), SQLITE_STATIC, SQLITE_UTF8);
    if (auto* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int(upsert_, 2, int(ValueType::Int));
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(upsert_, 2, int(ValueType::Float));
        // A float widens to a double and back exactly, and stays readable in the database. SQLite
        // turns a NaN into NULL, so a NaN keeps its bits as a 4-byte blob instead.
        if (std::isnan(*f))
            sqlite3_bind_blob(upsert_, 3, f, sizeof *f, SQLITE_TRANSIENT);
        else
            sqlite3_bind_double(upsert_, 3, double(*f));
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_int(upsert_, 2, int(ValueType::String));
        sqlite3_bind_text64(upsert_, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    return rc;
}

void SqliteStore::writeFailed(std::string_view key, int rc) {
    // In a transaction of our own (the retry) SQLite may leave it open after an I/O error.
    if (!sqlite3_get_autocommit(db_)) {
        sqlite3_step(rollback_);
        sqlite3_reset(rollback_);
    }
    int kind = primary(rc);
    // Only a refusal of the disk can go away; a key too long for SQLite never will.
    bool retry = kind != SQLITE_TOOBIG && kind != SQLITE_RANGE && kind != SQLITE_MISUSE;
    if (retry) unsaved_.emplace(key);
    if (!reported_.insert(kind).second) return;
    log_.error("cannot save " + printable(key) + " to " + path_.string() + ": " + errorText(db_, rc) +
               (retry ? "; kept in memory and retried later" : "; kept in memory only") +
               " (further failures of this kind are not logged)");
}

bool SqliteStore::retryUnsaved() {
    if (unsaved_.empty()) return true;
    if (readOnly_) return false;
    {
        std::lock_guard hold(connection_);
        // One transaction, so a long list costs one sync, and fails or lands as a whole.
        int rc = step(begin_);
        auto failed = [&](std::string_view key, int code) {
            writeFailed(key, code);
            seenEpoch_ = kNoEpoch;
            return false;
        };
        if (rc != SQLITE_DONE) return failed(*unsaved_.begin(), rc);
        for (const auto& key : unsaved_) {
            rc = persist(key, *cache_.find(key));
            if (rc != SQLITE_DONE) return failed(key, rc);
        }
        if (stamp_ && (rc = step(stamp_)) != SQLITE_DONE) return failed(*unsaved_.begin(), rc);
        rc = step(commit_);
        if (rc != SQLITE_DONE) return failed(*unsaved_.begin(), rc);
        if (checkpointer_) seenEpoch_ = checkpointer_->wholeCopyMark();
    }
    log_.info("saved " + std::to_string(unsaved_.size()) + " writes kept in memory to " + path_.string());
    unsaved_.clear();
    committed();
    return true;
}

void SqliteStore::idle() {
    retryUnsaved();
    reportCheckpointFailure();
    if (checkpointer_ && walPages_ >= options_.idleCheckpointPages) checkpointer_->request();
}

} // namespace stuntline
