#pragma once
// The preference store on disk: one SQLite file, prefs.sqlite, in the save folder.
//
// File:
// - Table prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL); kind is one of
//   int, float, double, bool, string. int and bool are INTEGER (bool 0 or 1), float and
//   double are REAL (a float widened to double, so both read back bit for bit, -0.0,
//   subnormals and infinities included), string is TEXT (bytes as given, embedded NULs too).
// - SQLite turns a NaN into NULL, so a NaN float or double is stored as a BLOB of its own
//   IEEE bits, little-endian (4 bytes for float, 8 for double): its payload survives too.
// - WAL journal, synchronous=FULL: one commit is one fsync of the log and a committed batch
//   survives a crash of the process or of the machine.
//
// Semantics are those of CachedStore (see cached_store.h): reads come from a cache loaded at
// open, every durable point is one SQLite transaction through statements prepared at open.
//
// Opening (Open):
// - No file yet: a fresh store (Fresh). A sound file: its values are loaded (Opened); rows
//   that do not fit their kind are skipped with one log line.
// - A file that is not a database, fails `PRAGMA integrity_check` or has a prefs table of
//   another layout is renamed aside to prefs.sqlite.damaged-<n>, untouched (n the first
//   number free for the file and its -wal/-shm/-journal companions, which move with it; an
//   earlier damaged file is never replaced), and the store starts empty (Recovered).
// - A folder where the file cannot be opened or written (or a file locked by another
//   process while it is being opened): the store runs in memory only, starting empty,
//   Writable() false, every commit false (ReadOnly). Nothing is moved aside for that.
// - Recovered and ReadOnly each log one line through the logger.
// - A row whose value does not fit its kind (an int holding 'five', a bool holding 2) or
//   whose kind is unknown is loaded under another kind than the one it declares, so a typed
//   read of it fails (KindOf differs) instead of reading as an absent key; one log line.
//
// Reading only (OpenForReading), for looking at a save without touching it: never creates
// the file or the folder, never moves a damaged file aside, never sets a journal mode or
// writes; the values are loaded and the connection closed. The store is not Writable().
// Absent (no file: an empty store), Damaged (not a database, fails the check, another
// layout) or Unreadable (no permission, locked past the busy timeout) say what was found.
// - Writable() stays true once a file is open: a commit that fails later (disk full, a lock
//   held elsewhere) returns false, and its changes are stored by the next durable point.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/common/cached_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

using LogFn = std::function<void(const std::string&)>;

// Writes the line and a newline to stderr.
void LogToStderr(const std::string& line);

class SqliteStore final : public CachedStore {
public:
    struct Options {
        LogFn log = LogToStderr;
        // How long a commit waits for a lock held by another process before it fails.
        int busyTimeoutMs = 2000;
    };

    struct Status {
        enum class Kind { Opened, Fresh, Recovered, ReadOnly };
        Kind kind = Kind::Opened;
        std::filesystem::path asidePath; // Recovered: where the damaged file went
        std::string error;                // Recovered: what was wrong; ReadOnly: why
    };

    struct OpenResult {
        std::unique_ptr<SqliteStore> store; // never null
        Status status;
    };

    struct ReadResult {
        enum class Kind { Read, Absent, Damaged, Unreadable };
        std::unique_ptr<SqliteStore> store; // never null; empty unless Read
        Kind kind = Kind::Read;
        std::string error;                  // Damaged, Unreadable: what was wrong
    };

    static constexpr const char* kFileName = "prefs.sqlite";

    static ReadResult OpenForReading(const std::filesystem::path& dir, Options options);

    static OpenResult Open(const std::filesystem::path& dir, Options options);
    static OpenResult Open(const std::filesystem::path& dir) { return Open(dir, Options{}); }

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    struct Statements;

    SqliteStore(std::filesystem::path path, LogFn log);
    bool Persist(const PendingChanges& changes) override;
    bool RunPersist(const PendingChanges& changes);

    std::filesystem::path path_;
    LogFn log_;
    sqlite3* db_ = nullptr;
    std::unique_ptr<Statements> st_;
    bool failing_ = false;

    friend struct SqliteOpener;
};

} // namespace platform
