// Kills a saving process at random moments and checks what is left on disk: always one
// whole record, never a mix, never older than the last save the writer saw succeed.
// The same harness is pointed at a writer that is known to tear, to prove it can tell.
#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "platform/common/sqlite_store.h"
#include "platform/store_test_support.h"

namespace {

namespace fs = std::filesystem;
using platform::SqliteStore;

// 120 divides evenly by the five kinds, so each kind gets 24 keys; with "seq" a full record has
// 121 entries.
constexpr int kKeys = 120;

// Every value of record `seq` follows from seq, so a mix of two records shows.
std::string KeyName(int i) { return std::to_string(i) + "field"; }
// The cast to 32 bits may wrap, but 7919 is odd, so the same key repeats its value only in records
// 2^32 apart. Record 2, key 5 gives 15838 + 5 = 15843.
int32_t IntOf(int64_t seq, int i) { return static_cast<int32_t>(seq * 7919 + i); }
float FloatOf(int64_t seq, int i) { return static_cast<float>(seq) * 0.5f + static_cast<float>(i); }
// A thousandth has no exact binary form, so the == in ReadRecord also demands that the store
// return the very same bits.
double DoubleOf(int64_t seq, int i) { return static_cast<double>(seq) * 1.25 + i * 1e-3; }
// Only parity counts: record 4, key 3 gives 7, hence true. Records two apart agree on every bool,
// so the other kinds must tell those apart.
bool BoolOf(int64_t seq, int i) { return ((seq + i) & 1) != 0; }
std::string StringOf(int64_t seq, int i) {
    return "기록 ş " + std::to_string(seq) + "%" + std::to_string(i);
}

// Opens no batch itself. The caller must hold one open around the call if the 121 writes are to
// land together, as StoreWriter does.
void WriteRecord(engine::PreferenceStore& s, int64_t seq) {
    s.SetString("seq", std::to_string(seq));
    for (int i = 0; i < kKeys; ++i) {
        const std::string k = KeyName(i);
        switch (i % 5) {
        case 0: s.SetInt(k, IntOf(seq, i)); break;
        case 1: s.SetFloat(k, FloatOf(seq, i)); break;
        case 2: s.SetDouble(k, DoubleOf(seq, i)); break;
        case 3: s.SetBool(k, BoolOf(seq, i)); break;
        default: s.SetString(k, StringOf(seq, i)); break;
        }
    }
}

// Both markers are negative while real records start at 1, so neither can pass for a sequence
// number.
constexpr int64_t kEmpty = -1;
constexpr int64_t kTorn = -2;

// The sequence number of the one record the store holds, kEmpty or kTorn.
int64_t ReadRecord(engine::PreferenceStore& s) {
    // Without "seq" the store must hold no field at all; a single leftover field already means
    // part of a record was saved.
    if (!s.HasKey("seq")) {
        for (int i = 0; i < kKeys; ++i) {
            if (s.HasKey(KeyName(i))) return kTorn;
        }
        return kEmpty;
    }
    const int64_t seq = std::stoll(s.GetString("seq"));
    for (int i = 0; i < kKeys; ++i) {
        const std::string k = KeyName(i);
        bool same = false;
        switch (i % 5) {
        case 0: same = s.GetInt(k) == IntOf(seq, i); break;
        case 1: same = s.GetFloat(k) == FloatOf(seq, i); break;
        case 2: same = s.GetDouble(k) == DoubleOf(seq, i); break;
        // HasKey comes first because half of the expected bools are false, and a missing key must
        // not pass for one of them.
        case 3: same = s.HasKey(k) && s.GetBool(k) == BoolOf(seq, i); break;
        default: same = s.GetString(k) == StringOf(seq, i); break;
        }
        if (!same) return kTorn;
    }
    return seq;
}

// Sends the raw eight bytes. A pipe write this small is atomic, so a kill leaves whole numbers for
// the parent to read. _exit skips the exit handlers and stream buffers copied from the parent by
// fork; the parent sees the code as a writer that ended by itself.
void Ack(int fd, int64_t seq) {
    if (write(fd, &seq, sizeof seq) != sizeof seq) _exit(4);
}

// The game's way: one batch per record, acknowledged once CommitBatch has returned true.
[[noreturn]] void StoreWriter(const fs::path& dir, int ack_fd, int64_t first_seq) {
    SqliteStore::Options o;
    o.log = [](const std::string&) {};
    auto r = SqliteStore::Open(dir, o);
    // An unwritable store keeps its values in memory only, so going on would test nothing on disk.
    if (!r.store->Writable()) _exit(2);
    for (int64_t seq = first_seq;; ++seq) {
        engine::PrefBatch b(*r.store);
        WriteRecord(*r.store, seq);
        // The acknowledgement must follow the commit. Sent earlier, it would raise the parent's
        // floor to a record the disk may not hold yet.
        if (!b.Commit()) _exit(3);
        Ack(ack_fd, seq);
    }
}

// A writer that tears on purpose: no journal, no sync, one statement per key.
[[noreturn]] void TearingWriter(const fs::path& dir, int ack_fd, int64_t first_seq) {
    // Uses the store's own file name and table layout, so that SqliteStore opens the result as its
    // own and ReadRecord gets to see the mix.
    const fs::path file = dir / SqliteStore::kFileName;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        _exit(2);
    }
    // Outside a transaction each statement commits alone. A kill after "seq" became 8 but before
    // the last field was replaced leaves fields of record 7 under number 8, which ReadRecord
    // reports as kTorn.
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, kind TEXT NOT NULL, value NOT NULL)",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* up = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs VALUES(?1, ?2, ?3)", -1, &up, nullptr);
    // The caller's bind fills the third parameter and has to run before the step. Key text is
    // copied by SQLite; kind is a literal that outlives the statement, so it is not. The reset
    // makes the one prepared statement usable for the next key.
    auto put = [&](const std::string& key, const char* kind, auto bind) {
        sqlite3_bind_text(up, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(up, 2, kind, -1, SQLITE_STATIC);
        bind();
        sqlite3_step(up);
        sqlite3_reset(up);
    };
    for (int64_t seq = first_seq;; ++seq) {
        const std::string seq_text = std::to_string(seq);
        put("seq", "string", [&] { sqlite3_bind_text(up, 3, seq_text.c_str(), -1, SQLITE_TRANSIENT); });
        for (int i = 0; i < kKeys; ++i) {
            const std::string k = KeyName(i);
            switch (i % 5) {
            case 0: put(k, "int", [&] { sqlite3_bind_int(up, 3, IntOf(seq, i)); }); break;
            case 1: put(k, "float", [&] { sqlite3_bind_double(up, 3, FloatOf(seq, i)); }); break;
            case 2: put(k, "double", [&] { sqlite3_bind_double(up, 3, DoubleOf(seq, i)); }); break;
            case 3: put(k, "bool", [&] { sqlite3_bind_int(up, 3, BoolOf(seq, i) ? 1 : 0); }); break;
            default: {
                const std::string v = StringOf(seq, i);
                put(k, "string", [&] { sqlite3_bind_text(up, 3, v.c_str(), -1, SQLITE_TRANSIENT); });
            }
            }
        }
        Ack(ack_fd, seq);
    }
}

using WriterFn = void (*)(const fs::path&, int, int64_t);

struct Outcome {
    int kills = 0;
    int64_t acked = 0;     // records the writers acknowledged, over all kills
    int ahead = 0;         // kills that left a save committed but not yet acknowledged
    int problems = 0;      // kills after which the disk broke a promise
    // Holds at most five texts, while problems goes on counting.
    std::vector<std::string> first_problems;
};

// Each round forks a writer on the same folder, kills it after a random pause, drains its
// acknowledgements and then checks the disk: file present, integrity, reopening, record. floor and
// next_seq carry over, so each writer continues where the last one got to. Returns early, with a
// test failure, if the pipe cannot be made or a writer ends by itself.
Outcome KillRepeatedly(WriterFn writer, int kills, uint32_t seed) {
    // The child inherits a copy, but it ends by SIGKILL or _exit, so the destructor runs only in
    // the parent and the folder lasts through all rounds.
    store_test::TempDir dir;
    const fs::path file = dir.path() / SqliteStore::kFileName;
    std::mt19937 rng(seed);
    // Up to 20 ms. A very short pause can kill the writer before it has created the file, which is
    // why a missing file is accepted while floor is kEmpty.
    std::uniform_int_distribution<long> delay_ns(0, 20'000'000);
    Outcome out;
    int64_t floor = kEmpty; // the disk must hold this record or a later one
    int64_t next_seq = 1;

    auto problem = [&](std::string what) {
        ++out.problems;
        if (out.first_problems.size() < 5) out.first_problems.push_back(std::move(what));
        // Start the next round from nothing, so one fault is not counted again and again.
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) fs::remove(file.string() + suffix);
        floor = kEmpty;
    };

    for (int k = 0; k < kills; ++k) {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "pipe failed";
            return out;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            // The writers loop for ever; this ends the child if the test process itself dies
            // before killing it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            writer(dir.path(), fds[1], next_seq);
            _exit(0);
        }
        // The parent has to drop its own write end, or the read loop below would never see the end
        // of the pipe and would block.
        close(fds[1]);
        // The moment of the crash is what is random here; nothing asserts on time.
        timespec pause{0, delay_ns(rng)};
        nanosleep(&pause, nullptr);
        kill(pid, SIGKILL);
        int status = 0;
        // Waits until the process is gone, so that its file locks are released and nothing more is
        // written before the checks.
        waitpid(pid, &status, 0);
        ++out.kills;
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            ADD_FAILURE() << "writer ended by itself, status " << status;
            close(fds[0]);
            return out;
        }
        int64_t last_ack = kEmpty;
        int64_t seq = 0;
        // Bytes already in the pipe outlive the writer. The loop ends at end of file, leaving the
        // newest acknowledged number in last_ack.
        while (read(fds[0], &seq, sizeof seq) == sizeof seq) {
            last_ack = seq;
            ++out.acked;
        }
        close(fds[0]);
        if (last_ack != kEmpty) floor = last_ack;
        // Acknowledgements up to 7 make this 8. With none, last_ack + 1 is 0 and next_seq stays as
        // it was.
        next_seq = std::max(next_seq, last_ack + 1);

        if (!fs::exists(file)) {
            if (floor != kEmpty) problem("kill " + std::to_string(k) + ": file gone");
            continue;
        }
        // Has to come before the reopening, since SqliteStore::Open moves a damaged file aside and
        // starts an empty one.
        const std::string report = store_test::IntegrityReport(file);
        if (report != "ok") {
            problem("kill " + std::to_string(k) + ": integrity check: " + report.substr(0, 120));
            continue;
        }
        SqliteStore::Options o;
        o.log = [](const std::string&) {};
        auto opened = SqliteStore::Open(dir.path(), o);
        if (opened.status.kind != SqliteStore::Status::Kind::Opened) {
            problem("kill " + std::to_string(k) + ": reopened as " +
                    std::to_string(static_cast<int>(opened.status.kind)) + " " + opened.status.error);
            continue;
        }
        const int64_t found = ReadRecord(*opened.store);
        // Closes the database before the next fork, because an SQLite connection must not be
        // carried into a child, and before problem() may delete the files.
        opened.store.reset();
        // Tested first, as kTorn is below every floor and would otherwise be reported as an old
        // record. With floor 12, records 12 and 13 pass on age, while 11 or an empty store does
        // not.
        if (found == kTorn) {
            problem("kill " + std::to_string(k) + ": a mix of records");
        } else if (found == kEmpty ? floor != kEmpty : found < floor) {
            problem("kill " + std::to_string(k) + ": record " + std::to_string(found) +
                    " older than acknowledged " + std::to_string(floor));
        } else if (found != kEmpty && found > next_seq) {
            // After acknowledgements up to 12, next_seq is 13. Record 13 may be committed with its
            // acknowledgement lost, but 14 cannot exist, because the writer acknowledges 13 before
            // it starts 14.
            problem("kill " + std::to_string(k) + ": record " + std::to_string(found) + " never written");
        } else if (found != kEmpty) {
            if (found > floor) ++out.ahead;
            // A record once seen on disk counts as promised from here on, even if it was never
            // acknowledged.
            floor = found;
            next_seq = std::max(next_seq, found + 1);
        }
    }
    return out;
}

std::string Describe(const Outcome& o) {
    std::string s = std::to_string(o.kills) + " kills, " + std::to_string(o.acked) + " saves acknowledged, " +
                    std::to_string(o.ahead) + " found committed before their ack, " +
                    std::to_string(o.problems) + " broken";
    for (const auto& p : o.first_problems) s += "\n  " + p;
    return s;
}

TEST(CrashSafety, KilledStoreWriterAlwaysLeavesOneWholeRecordNoOlderThanItsLastAck) {
    const Outcome o = KillRepeatedly(StoreWriter, 300, 20240611);
    std::cout << "store writer: " << Describe(o) << '\n';
    EXPECT_EQ(o.kills, 300);
    EXPECT_EQ(o.problems, 0) << Describe(o);
    EXPECT_GT(o.acked, 0) << "no save ever completed: the kills prove nothing";
}

TEST(CrashSafety, TheSameHarnessCatchesAWriterThatTears) {
    const Outcome o = KillRepeatedly(TearingWriter, 60, 7);
    std::cout << "tearing writer: " << Describe(o) << '\n';
    EXPECT_EQ(o.kills, 60);
    // Where a kill lands is chance, so one detected fault in 60 rounds is enough.
    EXPECT_GE(o.problems, 1) << "the harness did not notice a writer that tears";
}

} // namespace
