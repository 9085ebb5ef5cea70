#include "platform/common/sqlite_store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace platform {

namespace fs = std::filesystem;

void LogToStderr(const std::string& line) { std::cerr << line << '\n'; }

namespace {

// Owns one prepared statement; Run() steps it to the end and resets it for the next use.
class Stmt {
public:
    Stmt() = default;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    ~Stmt() { sqlite3_finalize(s_); }

    int Prepare(sqlite3* db, const char* sql) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
    }
    sqlite3_stmt* get() const { return s_; }
    bool Run() {
        int rc;
        do {
            rc = sqlite3_step(s_);
        } while (rc == SQLITE_ROW);
        sqlite3_reset(s_);
        sqlite3_clear_bindings(s_);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt* s_ = nullptr;
};

bool IsDamageCode(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string ErrorText(sqlite3* db, int rc) {
    std::string msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return msg;
}

// NaN has no SQLite REAL form (binding one stores NULL), so it travels as its own bits.
template <class F, class U>
std::string NanBytes(F f) {
    U bits;
    std::memcpy(&bits, &f, sizeof bits);
    std::string out(sizeof bits, '\0');
    for (size_t i = 0; i < sizeof bits; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xff);
    return out;
}

template <class F, class U>
F FromBytes(const unsigned char* p) {
    U bits = 0;
    for (size_t i = 0; i < sizeof bits; ++i) bits |= static_cast<U>(p[i]) << (8 * i);
    F f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// Reads a stored value into `out`; false when the stored type does not fit the kind.
bool ReadValue(engine::PrefKind kind, sqlite3_stmt* s, int col, PrefValue& out) {
    const int type = sqlite3_column_type(s, col);
    switch (kind) {
    case engine::PrefKind::Int: {
        if (type != SQLITE_INTEGER) return false;
        const sqlite3_int64 v = sqlite3_column_int64(s, col);
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) {
            return false;
        }
        out.emplace<int32_t>(static_cast<int32_t>(v));
        return true;
    }
    case engine::PrefKind::Bool: {
        if (type != SQLITE_INTEGER) return false;
        const sqlite3_int64 v = sqlite3_column_int64(s, col);
        if (v != 0 && v != 1) return false;
        out.emplace<bool>(v == 1);
        return true;
    }
    case engine::PrefKind::Float:
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            out.emplace<float>(static_cast<float>(sqlite3_column_double(s, col)));
            return true;
        }
        if (type == SQLITE_BLOB && sqlite3_column_bytes(s, col) == 4) {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, col));
            out.emplace<float>(FromBytes<float, uint32_t>(p));
            return true;
        }
        return false;
    case engine::PrefKind::Double:
        if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
            out.emplace<double>(sqlite3_column_double(s, col));
            return true;
        }
        if (type == SQLITE_BLOB && sqlite3_column_bytes(s, col) == 8) {
            const auto* p = static_cast<const unsigned char*>(sqlite3_column_blob(s, col));
            out.emplace<double>(FromBytes<double, uint64_t>(p));
            return true;
        }
        return false;
    case engine::PrefKind::String: {
        if (type != SQLITE_TEXT) return false;
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        const int n = sqlite3_column_bytes(s, col);
        out.emplace<std::string>(p ? p : "", static_cast<size_t>(n));
        return true;
    }
    }
    return false;
}

// A row whose value does not fit its kind ("int" holding 'five') is kept under a kind that
// is not its declared one, so every typed reader sees a key of the wrong kind, a failed read,
// instead of an absent key that reads as 0.
PrefValue Misfit(std::optional<engine::PrefKind> declared, sqlite3_stmt* s, int col) {
    PrefValue v;
    const int type = sqlite3_column_type(s, col);
    if (type == SQLITE_INTEGER) {
        const sqlite3_int64 n = sqlite3_column_int64(s, col);
        if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
            v.emplace<int32_t>(static_cast<int32_t>(n));
        else
            v.emplace<double>(static_cast<double>(n));
    } else if (type == SQLITE_FLOAT) {
        v.emplace<double>(sqlite3_column_double(s, col));
    } else {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        v.emplace<std::string>(p ? p : "", static_cast<size_t>(sqlite3_column_bytes(s, col)));
    }
    if (declared && KindOfValue(v) == *declared) {
        if (*declared == engine::PrefKind::String) v.emplace<int32_t>(0);
        else v.emplace<std::string>();
    }
    return v;
}

bool PathExists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

// A file: URI of an absolute path, every byte that could be read as URI syntax escaped.
std::string FileUri(const fs::path& p) {
    static const char* hex = "0123456789ABCDEF";
    std::string out = "file:";
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Renames without ever replacing an existing file.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without RENAME_NOREPLACE: a hard link fails on an existing name too.
    if (link(from.c_str(), to.c_str()) != 0) return errno;
    unlink(from.c_str());
    return 0;
}

// Makes a created or renamed entry of the folder survive a power cut.
void SyncDir(const fs::path& dir) {
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

constexpr const char* kUpsertSql =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kSelectSql = "SELECT key, kind, value FROM prefs";

constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct Attempt {
    sqlite3* db = nullptr;
    bool damaged = false;
    std::string error;
};

} // namespace

struct SqliteStore::Statements {
    Stmt begin, commit, rollback, upsert, erase, eraseAll;
};

// Open steps, kept out of the class so a half-opened database never escapes.
struct SqliteOpener {
    static void Close(sqlite3*& db) {
        sqlite3_close_v2(db);
        db = nullptr;
    }

    static Attempt Fail(sqlite3*& db, int rc, std::string what) {
        Attempt a;
        a.damaged = IsDamageCode(rc);
        a.error = what + ": " + ErrorText(db, rc);
        Close(db);
        return a;
    }

    // Every row of the prefs table; a value that does not fit its kind is kept as a misfit.
    static int LoadRows(SqliteStore& store, sqlite3_stmt* s, std::vector<std::pair<std::string, PrefValue>>& rows) {
        int misfits = 0, rc;
        while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
            const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            const int klen = sqlite3_column_bytes(s, 0);
            if (k == nullptr) continue;  // a NULL key names nothing the game can ask for
            const auto* kindText = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
            const auto kind = engine::PrefKindFromName(kindText ? kindText : "");
            PrefValue v;
            if (!kind || !ReadValue(*kind, s, 2, v)) {
                ++misfits;
                v = Misfit(kind, s, 2);
            }
            rows.emplace_back(std::string(k, static_cast<size_t>(klen)), std::move(v));
        }
        if (misfits > 0) {
            store.log_("prefs: " + store.path_.string() + ": " + std::to_string(misfits) +
                       " entries do not fit their kind; reading them fails");
        }
        return rc;
    }

    // The file's own check ("PRAGMA integrity_check" or the quicker "quick_check"): nothing
    // when it says "ok", else the failed attempt, damaged when the check found faults.
    static std::optional<Attempt> CheckIntegrity(sqlite3*& db, const char* pragma) {
        Stmt check;
        int rc = check.Prepare(db, pragma);
        if (rc != SQLITE_OK) return Fail(db, rc, "integrity check");
        std::string report;
        while ((rc = sqlite3_step(check.get())) == SQLITE_ROW) {
            const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
            if (!report.empty()) report += "; ";
            report += t ? t : "";
        }
        if (rc != SQLITE_DONE) return Fail(db, rc, "integrity check");
        if (report != "ok") {
            Attempt a;
            a.damaged = true;
            a.error = "integrity check: " + report.substr(0, 200);
            Close(db);
            return a;
        }
        return std::nullopt;
    }

    // Whether the file has a prefs table: SQLITE_ROW (it has), SQLITE_DONE (it has not), or
    // the error, with the attempt already failed in `failed`.
    static int ProbePrefsTable(sqlite3*& db, std::optional<Attempt>& failed) {
        Stmt probe;
        int rc = probe.Prepare(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'");
        if (rc == SQLITE_OK) rc = sqlite3_step(probe.get());
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) failed = Fail(db, rc, "reading the schema");
        return rc;
    }

    // Every row through a prepared select into the store's cache.
    static std::optional<Attempt> LoadInto(SqliteStore& store, sqlite3*& db, Stmt& select) {
        std::vector<std::pair<std::string, PrefValue>> rows;
        const int rc = LoadRows(store, select.get(), rows);
        if (rc != SQLITE_DONE) return Fail(db, rc, "reading preferences");
        for (auto& [k, v] : rows) store.LoadStored(std::move(k), std::move(v));
        return std::nullopt;
    }

    // Reads the file as it is, for a look that must change nothing: no file or folder is
    // created, nothing is moved aside, no journal mode is set. The connection is closed again.
    static Attempt TryReading(SqliteStore& store, int busyTimeoutMs) {
        sqlite3* db = nullptr;
        // With no log beside it (no game running, none crashed mid-save) the file is all
        // there is: opened as immutable, SQLite makes no -wal or -shm file of its own. With
        // a log, the log holds the latest saves, so the file is read through it.
        bool logBeside = false;
        for (const char* c : {"-wal", "-journal"}) logBeside = logBeside || PathExists(store.path_.string() + c);
        const std::string uri = FileUri(store.path_) + (logBeside ? "?mode=ro" : "?mode=ro&immutable=1");
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) return Fail(db, rc, "cannot open " + store.path_.string());
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        if (auto failed = CheckIntegrity(db, "PRAGMA quick_check")) return *failed;
        std::optional<Attempt> failed;
        rc = ProbePrefsTable(db, failed);
        if (failed) return *failed;
        if (rc == SQLITE_DONE) {  // a database without our table holds no preferences
            Close(db);
            return {};
        }
        Stmt select;
        rc = select.Prepare(db, kSelectSql);
        if (rc != SQLITE_OK) {
            Attempt a = Fail(db, rc, "unexpected table layout");
            a.damaged = true;
            return a;
        }
        if (auto loadFailed = LoadInto(store, db, select)) return *loadFailed;
        Close(db);
        return {};
    }

    // A prefs table of another shape is not ours to write into; found out before anything
    // (even the journal mode) is written to the file.
    static std::optional<Attempt> CheckTableLayout(sqlite3*& db) {
        std::optional<Attempt> failed;
        if (ProbePrefsTable(db, failed) != SQLITE_ROW) return failed;
        Stmt upsert, select;
        int rc = upsert.Prepare(db, kUpsertSql);
        if (rc == SQLITE_OK) rc = select.Prepare(db, kSelectSql);
        if (rc != SQLITE_OK) {
            Attempt a = Fail(db, rc, "unexpected table layout");
            a.damaged = true;
            return a;
        }
        return std::nullopt;
    }

    // WAL where the file system allows it; the rollback journal (one transaction per commit
    // still, only slower) where it does not. Then full syncs and the table.
    static std::optional<Attempt> PrepareForWriting(SqliteStore& store, sqlite3*& db) {
        {
            Stmt mode;
            int rc = mode.Prepare(db, "PRAGMA journal_mode=WAL");
            if (rc != SQLITE_OK) return Fail(db, rc, "journal mode");
            rc = sqlite3_step(mode.get());
            if (rc != SQLITE_ROW) return Fail(db, rc, "journal mode");
            const auto* m = reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0));
            if (m == nullptr || std::strcmp(m, "wal") != 0) {
                store.log_("prefs: " + store.path_.string() + ": no WAL journal here, using " +
                           (m ? m : "the default journal"));
            }
        }
        int rc = sqlite3_exec(db, "PRAGMA synchronous=FULL", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(db, rc, "synchronous mode");
        rc = sqlite3_exec(db,
                          "CREATE TABLE IF NOT EXISTS prefs("
                          "key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return Fail(db, rc, "create table");
        return std::nullopt;
    }

    static std::optional<Attempt> PrepareStatements(sqlite3*& db, SqliteStore::Statements& st) {
        struct {
            Stmt* s;
            const char* sql;
        } const all[] = {
            {&st.begin, "BEGIN IMMEDIATE"},
            {&st.commit, "COMMIT"},
            {&st.rollback, "ROLLBACK"},
            {&st.upsert, kUpsertSql},
            {&st.erase, "DELETE FROM prefs WHERE key = ?1"},
            {&st.eraseAll, "DELETE FROM prefs"},
        };
        for (const auto& e : all) {
            const int rc = e.s->Prepare(db, e.sql);
            if (rc != SQLITE_OK) return Fail(db, rc, "preparing statements");
        }
        return std::nullopt;
    }

    // Opens, checks and loads. On success the store owns the connection.
    static Attempt Try(SqliteStore& store, int busyTimeoutMs) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(store.path_.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        if (rc != SQLITE_OK) return Fail(db, rc, "cannot open " + store.path_.string());
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, busyTimeoutMs);
        // Until the file is known to be sound, closing must not fold the log into it: a
        // damaged file is kept aside exactly as it was found.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
        if (auto failed = CheckIntegrity(db, "PRAGMA integrity_check")) return *failed;
        if (auto failed = CheckTableLayout(db)) return *failed;
        if (auto failed = PrepareForWriting(store, db)) return *failed;
        auto st = std::make_unique<SqliteStore::Statements>();
        if (auto failed = PrepareStatements(db, *st)) return *failed;
        Stmt select;
        rc = select.Prepare(db, kSelectSql);
        if (rc != SQLITE_OK) return Fail(db, rc, "preparing statements");
        if (auto failed = LoadInto(store, db, select)) return *failed;
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        store.db_ = db;
        store.st_ = std::move(st);
        return {};
    }

    // Moves the damaged file and its companions to the first free prefs.sqlite.damaged-<n>.
    static std::optional<fs::path> MoveAside(const fs::path& path, std::string& error) {
        for (int n = 1; n < 100000; ++n) {
            const fs::path aside = path.string() + ".damaged-" + std::to_string(n);
            bool taken = PathExists(aside);
            for (const char* c : kCompanions) taken = taken || PathExists(aside.string() + c);
            if (taken) continue;
            const int err = RenameNoReplace(path, aside);
            if (err == EEXIST) continue;
            if (err != 0) {
                error = "cannot move " + path.string() + " aside: " + std::strerror(err);
                return std::nullopt;
            }
            for (const char* c : kCompanions) {
                const fs::path from = path.string() + c;
                if (!PathExists(from)) continue;
                if (RenameNoReplace(from, aside.string() + c) == 0) continue;
                // A log left beside the fresh file would be replayed into it.
                std::error_code ec;
                if (!fs::remove(from, ec) && PathExists(from)) {
                    error = "cannot move " + from.string() + " aside: " + ec.message();
                    return std::nullopt;
                }
            }
            return aside;
        }
        error = "no free name to move " + path.string() + " aside";
        return std::nullopt;
    }
};

SqliteStore::SqliteStore(fs::path path, LogFn log) : path_(std::move(path)), log_(std::move(log)) {
    if (!log_) log_ = [](const std::string&) {};
}

SqliteStore::~SqliteStore() {
    if (db_ != nullptr) FlushPendingBeforeClose();
    st_.reset();
    if (db_ != nullptr) sqlite3_close_v2(db_);
}

SqliteStore::OpenResult SqliteStore::Open(const fs::path& dir, Options options) {
    std::error_code ec;
    // Absolute, so a folder named like "file:..." is never read as an SQLite URI.
    fs::path abs = fs::absolute(dir, ec);
    if (ec) abs = dir;
    OpenResult r;
    r.store.reset(new SqliteStore(abs / kFileName, std::move(options.log)));
    SqliteStore& s = *r.store;

    auto readOnly = [&](std::string error) {
        s.SetWritable(false);
        r.status.kind = Status::Kind::ReadOnly;
        r.status.error = error;
        s.log_("prefs: cannot save preferences (" + error + "); playing on without saving");
    };

    const bool existed = PathExists(s.path_);
    Attempt a = SqliteOpener::Try(s, options.busyTimeoutMs);
    if (a.error.empty()) {
        r.status.kind = existed ? Status::Kind::Opened : Status::Kind::Fresh;
        if (!existed) SyncDir(abs);
        return r;
    }
    if (!a.damaged || !existed) {
        readOnly(a.error);
        return r;
    }

    std::string moveError;
    const auto aside = SqliteOpener::MoveAside(s.path_, moveError);
    if (!aside) {
        readOnly(a.error + "; " + moveError);
        return r;
    }
    Attempt fresh = SqliteOpener::Try(s, options.busyTimeoutMs);
    if (!fresh.error.empty()) {
        readOnly(fresh.error);
        return r;
    }
    SyncDir(abs);
    r.status.kind = Status::Kind::Recovered;
    r.status.asidePath = *aside;
    r.status.error = a.error;
    s.log_("prefs: " + s.path_.string() + " was damaged (" + a.error + "); kept it as " +
           aside->string() + " and started with empty preferences");
    return r;
}

SqliteStore::ReadResult SqliteStore::OpenForReading(const fs::path& dir, Options options) {
    std::error_code ec;
    fs::path abs = fs::absolute(dir, ec);
    if (ec) abs = dir;
    ReadResult r;
    r.store.reset(new SqliteStore(abs / kFileName, std::move(options.log)));
    SqliteStore& s = *r.store;
    s.SetWritable(false);
    if (!PathExists(s.path_)) {
        r.kind = ReadResult::Kind::Absent;
        return r;
    }
    Attempt a = SqliteOpener::TryReading(s, options.busyTimeoutMs);
    if (a.error.empty()) return r;
    r.kind = a.damaged ? ReadResult::Kind::Damaged : ReadResult::Kind::Unreadable;
    r.error = a.error;
    return r;
}

bool SqliteStore::RunPersist(const PendingChanges& changes) {
    if (!st_->begin.Run()) return false;
    if (changes.clearAll && !st_->eraseAll.Run()) return false;
    for (const auto& [key, value] : changes.changes) {
        if (value == nullptr) {
            sqlite3_stmt* s = st_->erase.get();
            sqlite3_bind_text64(s, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
            if (!st_->erase.Run()) return false;
            continue;
        }
        sqlite3_stmt* s = st_->upsert.get();
        sqlite3_bind_text64(s, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_text(s, 2, engine::PrefKindName(KindOfValue(*value)), -1, SQLITE_STATIC);
        std::string nan;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int32_t>) {
                    sqlite3_bind_int(s, 3, v);
                } else if constexpr (std::is_same_v<T, bool>) {
                    sqlite3_bind_int(s, 3, v ? 1 : 0);
                } else if constexpr (std::is_same_v<T, float>) {
                    if (std::isnan(v)) {
                        nan = NanBytes<float, uint32_t>(v);
                        sqlite3_bind_blob(s, 3, nan.data(), static_cast<int>(nan.size()), SQLITE_STATIC);
                    } else {
                        sqlite3_bind_double(s, 3, static_cast<double>(v));
                    }
                } else if constexpr (std::is_same_v<T, double>) {
                    if (std::isnan(v)) {
                        nan = NanBytes<double, uint64_t>(v);
                        sqlite3_bind_blob(s, 3, nan.data(), static_cast<int>(nan.size()), SQLITE_STATIC);
                    } else {
                        sqlite3_bind_double(s, 3, v);
                    }
                } else {
                    sqlite3_bind_text64(s, 3, v.data(), v.size(), SQLITE_STATIC, SQLITE_UTF8);
                }
            },
            *value);
        if (!st_->upsert.Run()) return false;
    }
    return st_->commit.Run();
}

bool SqliteStore::Persist(const PendingChanges& changes) {
    if (db_ == nullptr) return false;
    if (RunPersist(changes)) {
        if (failing_) log_("prefs: saving to " + path_.string() + " works again");
        failing_ = false;
        return true;
    }
    const std::string why = sqlite3_errmsg(db_);
    if (!sqlite3_get_autocommit(db_)) st_->rollback.Run();
    if (!failing_) {
        log_("prefs: could not save to " + path_.string() + " (" + why +
             "); keeping the changes in memory for the next save");
    }
    failing_ = true;
    return false;
}

} // namespace platform
