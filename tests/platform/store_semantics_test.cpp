// One table of behaviour, run against both stores: the SQLite store the game saves through
// and the in-memory store the other tests use, so a test passing on one means the same on
// the other.
#include <sqlite3.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "platform/common/sqlite_store.h"
#include "platform/headless/memory_store.h"
#include "platform/store_test_support.h"

namespace {

using engine::PrefBatch;
using engine::PreferenceStore;
using engine::PrefKind;
using platform::PrefValue;

// Runs each behaviour test twice, once per harness, through one PreferenceStore interface. A
// harness hides what differs between the stores: how one is opened on the same saved data, how a
// commit is made to fail, and how an unwritable store comes about. The StoreSemantics fixture owns
// a harness and one open store, and its Reopen drops the store and opens another on the same data,
// so that only what was really stored is seen again. Here that data is the shared disk object,
// which outlives each store. EveryKind, Write, ReadBack and SameBits carry typed values in and out
// for the round-trip test.
struct MemoryHarness {
    std::shared_ptr<platform::MemoryStore::Disk> disk = std::make_shared<platform::MemoryStore::Disk>();

    std::unique_ptr<PreferenceStore> Open() { return std::make_unique<platform::MemoryStore>(disk); }
    std::unique_ptr<PreferenceStore> OpenUnwritable() {
        return std::make_unique<platform::MemoryStore>(disk, false);
    }
    void FailNextCommit(PreferenceStore& s) { static_cast<platform::MemoryStore&>(s).FailNextCommit(); }
    void EndFailure() {}
};

// Keeps the store's file in a temporary folder that lives as long as the harness. The options
// handed to the store capture this object, so the harness must outlive each store it opens and
// must not be moved.
struct SqliteHarness {
    store_test::TempDir dir;
    std::vector<std::string> log;
    sqlite3* blocker = nullptr;

    // Runs before the members are destroyed, so a blocking connection left by a test that stopped
    // early is closed before the folder is removed.
    ~SqliteHarness() { EndFailure(); }

    platform::SqliteStore::Options Options() {
        platform::SqliteStore::Options o;
        o.log = [this](const std::string& line) { log.push_back(line); };
        // With no busy wait, a commit that meets the blocker's lock fails at once and does not
        // hold up the test.
        o.busyTimeoutMs = 0;
        return o;
    }
    std::unique_ptr<PreferenceStore> Open() {
        auto r = platform::SqliteStore::Open(dir.path(), Options());
        // Both results are accepted because this function serves the first open of an empty folder
        // as well as later reopens.
        EXPECT_TRUE(r.status.kind == platform::SqliteStore::Status::Kind::Opened ||
                    r.status.kind == platform::SqliteStore::Status::Kind::Fresh)
            << r.status.error;
        return std::move(r.store);
    }
    std::unique_ptr<PreferenceStore> OpenUnwritable() {
        // An ordinary file stands where a parent folder would have to be, so the folder "sub"
        // below it cannot be created, whatever rights the test runs with.
        store_test::WriteFile(dir.path() / "file-not-dir", "x");
        auto r = platform::SqliteStore::Open(dir.path() / "file-not-dir" / "sub", Options());
        EXPECT_EQ(r.status.kind, platform::SqliteStore::Status::Kind::ReadOnly);
        return std::move(r.store);
    }
    // Another process holding the write lock is what makes a real commit fail.
    void FailNextCommit(PreferenceStore&) {
        const auto file = dir.path() / platform::SqliteStore::kFileName;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &blocker, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
        // IMMEDIATE takes the write lock now. A plain BEGIN would wait for the first write
        // statement and block nobody. The transaction stays open until EndFailure, so every commit
        // tried before that meets the lock.
        ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    // May be called more than once: the test calls it to let commits through again and the
    // destructor calls it once more. The null check and the reset at the end keep the connection
    // from being closed twice.
    void EndFailure() {
        if (blocker == nullptr) return;
        sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(blocker);
        blocker = nullptr;
    }
};

template <class H>
class StoreSemantics : public ::testing::Test {
protected:
    // Must be declared before the store: the store is opened through it, and members are destroyed
    // in reverse, so the store closes while its folder and log still exist.
    H h;
    std::unique_ptr<PreferenceStore> s = h.Open();

    void Reopen() {
        // The old store has to go first. Assigning directly would open the second store while the
        // first was still alive, and the two would overlap on the same data. References to the old
        // store dangle after this.
        s.reset();
        s = h.Open();
    }
};

using Harnesses = ::testing::Types<MemoryHarness, SqliteHarness>;
class HarnessNames {
public:
    template <class T>
    static std::string GetName(int) {
        // Puts the store's name in place of the type index in the test names, so a failure shows
        // at once which store it came from.
        return std::is_same_v<T, MemoryHarness> ? "Memory" : "Sqlite";
    }
};
TYPED_TEST_SUITE(StoreSemantics, Harnesses, HarnessNames);

struct Entry {
    std::string key;
    PrefValue value;
};

// Values that a careless conversion would change: range limits, subnormals, signed zeros,
// infinities, NaNs with their own payload bits, text outside ASCII and text with SQL or format
// characters. The string with NULs is built with its length of 4, as the plain constructor would
// stop at the first NUL and keep just "a". The last three rows test the key instead of the value.
// Keys must stay distinct, or a later row would overwrite an earlier one.
std::vector<Entry> EveryKind() {
    using FL = std::numeric_limits<float>;
    using DL = std::numeric_limits<double>;
    return {
        {"int.max", std::numeric_limits<int32_t>::max()},
        {"int.min", std::numeric_limits<int32_t>::min()},
        {"int.minus1", int32_t{-1}},
        {"float.max", FL::max()},
        {"float.lowest", FL::lowest()},
        {"float.min", FL::min()},
        {"float.subnormal", FL::denorm_min()},
        {"float.minus0", -0.0f},
        {"float.inf", FL::infinity()},
        {"float.minusinf", -FL::infinity()},
        {"float.third", 1.0f / 3.0f},
        {"float.nan", FL::quiet_NaN()},
        {"float.nanpayload", std::bit_cast<float>(0xffc01234u)},
        {"double.max", DL::max()},
        {"double.lowest", DL::lowest()},
        {"double.min", DL::min()},
        {"double.subnormal", DL::denorm_min()},
        {"double.minus0", -0.0},
        {"double.inf", DL::infinity()},
        {"double.minusinf", -DL::infinity()},
        {"double.gold", 1234567890.123456789},
        {"double.nan", DL::quiet_NaN()},
        {"double.nanpayload", std::bit_cast<double>(0x7ff8000000abcdefull)},
        {"bool.true", true},
        {"bool.false", false},
        {"string.empty", std::string()},
        {"string.korean", std::string("최고 기록 갱신!")},
        {"string.chinese", std::string("保存的游戏")},
        {"string.romanian", std::string("ş ţ ș ț Ş Ţ Ș Ț ă â î")},
        {"string.quotes", std::string("say \"hi\" and 'bye' `x`")},
        {"string.sql", std::string("'; DROP TABLE prefs; --")},
        {"string.percent", std::string("1%2%3%%_\\")},
        {"string.nul", std::string("a\0b\0", 4)},
        {"string.long", std::string(100000, 'q')},
        {"", std::string("empty key")},
        {"키 ţ 键", int32_t{7}},
        {"x'); DELETE FROM prefs; --", int32_t{8}},
    };
}

// The getter's return type picks the alternative held by the result, so the caller can compare
// kind and value together.
PrefValue ReadBack(PreferenceStore& s, const std::string& key, PrefKind kind) {
    switch (kind) {
    case PrefKind::Int: return s.GetInt(key);
    case PrefKind::Float: return s.GetFloat(key);
    case PrefKind::Double: return s.GetDouble(key);
    case PrefKind::Bool: return s.GetBool(key);
    case PrefKind::String: return s.GetString(key);
    }
    // Reached only if kind is none of the five cases above.
    return 0;
}

void Write(PreferenceStore& s, const std::string& key, const PrefValue& v) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // The tests are for the exact type, so a bool cannot slip into SetInt nor a float into
            // SetDouble. Whatever is left over goes to SetString.
            if constexpr (std::is_same_v<T, int32_t>) {
                s.SetInt(key, x);
            } else if constexpr (std::is_same_v<T, float>) {
                s.SetFloat(key, x);
            } else if constexpr (std::is_same_v<T, double>) {
                s.SetDouble(key, x);
            } else if constexpr (std::is_same_v<T, bool>) {
                s.SetBool(key, x);
            } else {
                s.SetString(key, x);
            }
        },
        v);
}

// Equal down to the bit, so -0.0 differs from 0.0 and a NaN equals only its own payload.
bool SameBits(const PrefValue& a, const PrefValue& b) {
    // Also guards the std::get calls below, which would throw if b held another alternative.
    if (a.index() != b.index()) return false;
    // Plain == would not do: it finds 0.0f and -0.0f equal although their bits are 0x00000000 and
    // 0x80000000, and finds a NaN unequal even to itself.
    if (const float* f = std::get_if<float>(&a)) {
        return std::bit_cast<uint32_t>(*f) == std::bit_cast<uint32_t>(std::get<float>(b));
    }
    if (const double* d = std::get_if<double>(&a)) {
        return std::bit_cast<uint64_t>(*d) == std::bit_cast<uint64_t>(std::get<double>(b));
    }
    return a == b;
}

void ExpectAllEntries(PreferenceStore& s, const std::vector<Entry>& entries) {
    for (const Entry& e : entries) {
        const PrefKind kind = platform::KindOfValue(e.value);
        // Presence and kind are checked apart from the value because a getter gives a default for
        // an absent key: a lost "bool.false" or "string.empty" would still read back as the right
        // value.
        EXPECT_TRUE(s.HasKey(e.key)) << e.key;
        EXPECT_EQ(s.KindOf(e.key), kind) << e.key;
        EXPECT_TRUE(SameBits(ReadBack(s, e.key, kind), e.value)) << e.key;
    }
}

TYPED_TEST(StoreSemantics, EveryKindRoundTripsBitForBitAcrossReopen) {
    const auto entries = EveryKind();
    for (const Entry& e : entries) Write(*this->s, e.key, e.value);
    // Checked before the reopen as well, so a failure tells a value changed on being set from one
    // changed on being stored or loaded.
    ExpectAllEntries(*this->s, entries);
    this->Reopen();
    ExpectAllEntries(*this->s, entries);
}

TYPED_TEST(StoreSemantics, AbsentAndOtherKindReadAsDefaults) {
    auto& s = *this->s;
    s.SetInt("i", 5);
    s.SetFloat("f", 1.5f);
    s.SetDouble("d", 2.5);
    s.SetBool("b", true);
    s.SetString("s", "text");
    this->Reopen();
    auto& r = *this->s;
    // Tries each key with every getter except the one for its own kind. For "absent" the kind is
    // nullopt, which differs from all five, so all five getters are tried.
    for (const char* key : {"absent", "i", "f", "d", "b", "s"}) {
        const auto kind = r.KindOf(key);
        if (kind != PrefKind::Int) {
            EXPECT_EQ(r.GetInt(key), 0) << key;
        }
        if (kind != PrefKind::Float) {
            EXPECT_EQ(r.GetFloat(key), 0.0f) << key;
        }
        if (kind != PrefKind::Double) {
            EXPECT_EQ(r.GetDouble(key), 0.0) << key;
        }
        if (kind != PrefKind::Bool) {
            EXPECT_FALSE(r.GetBool(key)) << key;
        }
        if (kind != PrefKind::String) {
            EXPECT_EQ(r.GetString(key), "") << key;
        }
    }
    EXPECT_FALSE(r.HasKey("absent"));
    EXPECT_EQ(r.KindOf("absent"), std::nullopt);
    // A double is not a float and a bool is not an int: no silent conversions.
    EXPECT_EQ(r.GetFloat("d"), 0.0f);
    EXPECT_EQ(r.GetInt("b"), 0);
}

TYPED_TEST(StoreSemantics, SetReplacesValueAndKind) {
    auto& s = *this->s;
    s.SetInt("k", 42);
    s.SetString("k", "now text");
    this->Reopen();
    EXPECT_EQ(this->s->KindOf("k"), PrefKind::String);
    EXPECT_EQ(this->s->GetString("k"), "now text");
    // 0 and not 42: the earlier int must not survive beside the string that replaced it.
    EXPECT_EQ(this->s->GetInt("k"), 0);
}

TYPED_TEST(StoreSemantics, DeletesLastAcrossReopen) {
    auto& s = *this->s;
    s.SetInt("a", 1);
    s.SetInt("b", 2);
    s.SetInt("c", 3);
    s.DeleteKey("b");
    // Deleting a key that does not exist must pass quietly and leave the others alone.
    s.DeleteKey("never there");
    this->Reopen();
    EXPECT_TRUE(this->s->HasKey("a"));
    EXPECT_FALSE(this->s->HasKey("b"));
    // The set that follows must outlive the clear, so the store has to keep the order of the two.
    // "c" was never deleted by itself and can only vanish through this call.
    this->s->DeleteAll();
    this->s->SetInt("after", 4);
    this->Reopen();
    EXPECT_FALSE(this->s->HasKey("a"));
    EXPECT_FALSE(this->s->HasKey("c"));
    EXPECT_EQ(this->s->GetInt("after"), 4);
}

TYPED_TEST(StoreSemantics, CommittedBatchLandsWhole) {
    {
        // The inner scope ends the batch object before Reopen destroys the store it refers to.
        PrefBatch b(*this->s);
        for (int i = 0; i < 120; ++i) this->s->SetInt(std::to_string(i) + "upgradeLevel", i);
        this->s->SetString("SaveString", "1%2%");
        EXPECT_TRUE(b.Commit());
    }
    this->Reopen();
    EXPECT_EQ(this->s->GetInt("119upgradeLevel"), 119);
    EXPECT_EQ(this->s->GetString("SaveString"), "1%2%");
}

// The ways a batch can end without a commit; each must leave the old record, in memory
// and on disk.
enum class Abandon { Rollback, BatchDestroyed, StoreClosed };

TYPED_TEST(StoreSemantics, BatchEndedWithoutCommitLeavesOldValues) {
    for (Abandon how : {Abandon::Rollback, Abandon::BatchDestroyed, Abandon::StoreClosed}) {
        SCOPED_TRACE(static_cast<int>(how));
        auto& s = *this->s;
        // The three rounds share one store and its data, so each begins by clearing what the last
        // one left.
        s.DeleteAll();
        s.SetInt("gold", 100);
        s.SetString("name", "old");
        s.SetBool("flag", true);
        s.SetInt("untouched", 5); // only the DeleteAll of the batch reaches it
        // Mixes the changes an undo has to handle: a value replaced, a key deleted by itself, a
        // key added, and then a clear with a write after it. Going back to the state before the
        // batch has to reverse all of them, not just the last.
        auto change = [&] {
            s.SetInt("gold", 999);
            s.SetString("name", "new");
            s.DeleteKey("flag");
            s.SetInt("added", 1);
            s.DeleteAll();
            s.SetInt("after clear", 2);
        };
        if (how == Abandon::StoreClosed) {
            // Opened by hand, since a PrefBatch object would still refer to the store after Reopen
            // had destroyed it.
            s.BeginBatch();
            change();
            this->Reopen(); // the store goes while the batch is open
        } else {
            PrefBatch b(s);
            change();
            // BatchDestroyed needs no step of its own: leaving this scope without a commit ends
            // the batch.
            if (how == Abandon::Rollback) {
                s.RollbackBatch();
                EXPECT_EQ(s.GetInt("gold"), 100);
                EXPECT_TRUE(s.GetBool("flag"));
                EXPECT_FALSE(s.HasKey("after clear"));
                // No batch is open any more: this only stores what is pending, i.e. nothing.
                EXPECT_TRUE(b.Commit());
            }
        }
        // The reopen at the end of the first pass makes the second read what was stored. The one
        // after the second pass hands the next round a newly opened store.
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(pass == 0 ? "in memory" : "after reopen");
            auto& r = *this->s;
            EXPECT_EQ(r.GetInt("gold"), 100);
            EXPECT_EQ(r.GetString("name"), "old");
            EXPECT_TRUE(r.GetBool("flag"));
            EXPECT_EQ(r.GetInt("untouched"), 5);
            EXPECT_FALSE(r.HasKey("added"));
            EXPECT_FALSE(r.HasKey("after clear"));
            this->Reopen();
        }
    }
}

TYPED_TEST(StoreSemantics, NestedBatchesFoldIntoTheOutermost) {
    auto& s = *this->s;
    s.SetInt("a", 1);
    {
        PrefBatch outer(s);
        s.SetInt("a", 2);
        {
            PrefBatch inner(s);
            s.SetInt("b", 3);
            EXPECT_TRUE(inner.Commit());
        }
        {
            PrefBatch dropped(s); // left without commit: only its own change goes
            s.SetInt("a", 99);
            s.SetInt("c", 4);
        }
        // Back to the outer batch's 2, neither the dropped 99 nor the 1 from before the outer
        // batch.
        EXPECT_EQ(s.GetInt("a"), 2);
        EXPECT_FALSE(s.HasKey("c"));
        EXPECT_TRUE(outer.Commit());
    }
    {
        PrefBatch outer(s);
        // Destroyed before outer, being declared later. Its commit returns true, yet "d" still
        // goes when outer ends without one.
        PrefBatch inner(s);
        s.SetInt("d", 5);
        EXPECT_TRUE(inner.Commit());
        // outer left open: the inner commit was not durable on its own
    }
    this->Reopen();
    EXPECT_EQ(this->s->GetInt("a"), 2);
    EXPECT_EQ(this->s->GetInt("b"), 3);
    EXPECT_FALSE(this->s->HasKey("c"));
    EXPECT_FALSE(this->s->HasKey("d"));
}

TYPED_TEST(StoreSemantics, FailedCommitKeepsValuesAndTheNextCommitStoresThem) {
    auto& s = *this->s;
    s.SetInt("gold", 1);
    this->h.FailNextCommit(s);
    {
        PrefBatch b(s);
        s.SetInt("gold", 2);
        s.SetString("SaveString", "2%");
        // The commit reports the failure, but the batch's values stay readable and pending.
        EXPECT_FALSE(b.Commit());
    }
    // The game keeps playing with what it set.
    EXPECT_EQ(s.GetInt("gold"), 2);
    // Has to come before the next commit: the SQLite lock lasts until it is released. The memory
    // harness has nothing to undo here.
    this->h.EndFailure();
    {
        PrefBatch b(s);
        // Sets only "level", so "gold" and "SaveString" can reach the disk only if this commit
        // also carries what the failed one left pending.
        s.SetInt("level", 3);
        EXPECT_TRUE(b.Commit());
    }
    this->Reopen();
    EXPECT_EQ(this->s->GetInt("gold"), 2);
    EXPECT_EQ(this->s->GetString("SaveString"), "2%");
    EXPECT_EQ(this->s->GetInt("level"), 3);
}

TYPED_TEST(StoreSemantics, UnwritableStoreKeepsPlayingInMemory) {
    auto u = this->h.OpenUnwritable();
    EXPECT_FALSE(u->Writable());
    u->SetInt("gold", 5);
    {
        PrefBatch b(*u);
        u->SetString("SaveString", "5%");
        EXPECT_FALSE(b.Commit());
    }
    EXPECT_EQ(u->GetInt("gold"), 5);
    EXPECT_EQ(u->GetString("SaveString"), "5%");
    // No batch is open by now, but the pending values still cannot be stored, so the answer stays
    // false.
    EXPECT_FALSE(u->CommitBatch());
}

} // namespace
