// The record in the preference store: the exact keys and kinds, one batch per save, the
// loading order (per-key entries, else the save string, else defaults) and the JSON dump.
#include "data/record_json.h"
#include "data/record_store.h"
#include "data/save_string.h"
#include "persistence_support.h"
#include "platform/headless/memory_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

using engine::PrefKind;
using persistence_test::FullRecord;
using persistence_test::LogCapture;

namespace {

// Written out by hand rather than taken from the store code, so a renamed key or a changed kind
// shows up as a mismatch. An array entry's key is its index followed by the array's name, as in
// "14upgradeLevel". There is no key "10", because position 10 of the save string is reserved.
std::map<std::string, PrefKind> ExpectedKeys() {
    std::map<std::string, PrefKind> k = {
        {"0", PrefKind::Double}, {"1", PrefKind::Int},   {"2", PrefKind::Float}, {"3", PrefKind::Int},
        {"4", PrefKind::Bool},   {"5", PrefKind::Bool},  {"6", PrefKind::Float}, {"7", PrefKind::Bool},
        {"8", PrefKind::Float},  {"9", PrefKind::Int},   {"11", PrefKind::Bool}, {"SaveString", PrefKind::String},
    };
    for (int i = 0; i < 15; ++i) k[std::to_string(i) + "upgradeLevel"] = PrefKind::Int;
    for (int i = 0; i < 75; ++i) k[std::to_string(i) + "getNormalHat"] = PrefKind::Bool;
    for (int i = 0; i < 5; ++i) k[std::to_string(i) + "consumableItem"] = PrefKind::Int;
    for (int i = 0; i < 4; ++i) k[std::to_string(i) + "inhouseInstalled"] = PrefKind::Bool;
    for (int i = 0; i < 2; ++i) k[std::to_string(i) + "tutorial"] = PrefKind::Bool;
    return k;
}

TEST(RecordStore, SaveWritesExactlyTheKeysAndKindsInOneBatch) {
    platform::MemoryStore store;
    const PlayerRecord r = FullRecord();
    ASSERT_TRUE(SaveRecord(store, r));
    // One commit for all the keys and the save string together: if each value were committed by
    // itself, an interrupted save could leave old and new values mixed on the disk.
    EXPECT_EQ(store.CommitCount(), 1);

    const auto expected = ExpectedKeys();
    // 12 keys in the initial list and 15 + 75 + 5 + 4 + 2 = 101 array entries make 113.
    EXPECT_EQ(expected.size(), 113u);
    // The loop below only proves that each expected key is there with its kind. This size check is
    // what catches a key written in addition.
    EXPECT_EQ(store.SharedDisk()->size(), expected.size());
    for (const auto& [key, kind] : expected) EXPECT_EQ(store.KindOf(key), kind) << key;
    EXPECT_EQ(store.GetDouble("0"), r.currentGold);
    EXPECT_EQ(store.GetInt("14upgradeLevel"), r.upgradeLevel[14]);
    EXPECT_EQ(store.GetBool("1getNormalHat"), r.getNormalHat[1]);
    EXPECT_EQ(store.GetInt("4consumableItem"), r.consumableItem[4]);
    EXPECT_EQ(store.GetString("SaveString"), WriteSaveString(r));
}

TEST(RecordStore, AFailedCommitLeavesTheDiskAsItWas) {
    platform::MemoryStore store;
    ASSERT_TRUE(SaveRecord(store, PlayerRecord{}));
    // A copy, not a reference: SharedDisk points at the store's own contents, and comparing those
    // with themselves after the failed save would prove nothing.
    const auto before = *store.SharedDisk();
    store.FailNextCommit();
    EXPECT_FALSE(SaveRecord(store, FullRecord()));
    EXPECT_EQ(*store.SharedDisk(), before);
}

// One starting state of the store and the record that loading it must give. Both are functions
// because each case gets a fresh store inside the loop; the lambdas refer to the test's local
// records, which outlive that loop.
struct LoadCase {
    const char* what;
    std::function<void(platform::MemoryStore&)> prepare;
    std::function<PlayerRecord()> expected;
};

TEST(RecordStore, LoadsAsTheGameStarts) {
    const PlayerRecord full = FullRecord();
    PlayerRecord other = full;
    // Gold and gate level are set apart from the full record, so the loaded record tells whether
    // it came from the keys or from the save string.
    other.currentGold = 7;
    other.gateLevel = 1;
    const std::vector<LoadCase> cases = {
        {"fresh device", [](platform::MemoryStore&) {}, [] { return PlayerRecord{}; }},
        {"per-key entries", [&](platform::MemoryStore& s) { SaveRecord(s, full); }, [&] { return full; }},
        // A double under "0" is "something stored": its string read is empty, yet it counts.
        {"per-key entries win over a different save string",
         [&](platform::MemoryStore& s) {
             SaveRecord(s, full);
             s.SetString("SaveString", WriteSaveString(other));
         },
         [&] { return full; }},
        {"per-key entries deleted, save string kept",
         [&](platform::MemoryStore& s) {
             SaveRecord(s, full);
             // With every key but the save string deleted, the record can only come back through
             // the string.
             for (const auto& [key, kind] : ExpectedKeys())
                 if (key != "SaveString") s.DeleteKey(key);
         },
         [&] { return full; }},
        {"only key 0 lost",
         [&](platform::MemoryStore& s) {
             SaveRecord(s, other);
             // The rest of the keys are still there, but the gold of 7 now exists only in the save
             // string. Getting it back shows that a missing "0" sends the loader to the string
             // instead of leaving the gold at 0.
             s.DeleteKey("0");
         },
         [&] { return other; }},
        {"absent array entries read as zero",
         [&](platform::MemoryStore& s) {
             SaveRecord(s, full);
             // The save string still holds the old level 3 entry. The expected 0 shows that a gap
             // among the keys is not filled from the string.
             s.DeleteKey("3upgradeLevel");
         },
         [&] {
             PlayerRecord r = full;
             r.upgradeLevel[3] = 0;
             return r;
         }},
        {"a key of another kind falls back to the save string",
         [&](platform::MemoryStore& s) {
             SaveRecord(s, full);
             s.SetString("SaveString", WriteSaveString(other));
             // Key "3" must hold an int. Keys "0" to "2" still carry the full record's values, yet
             // the expected result is the other record throughout, so the string replaces what the
             // keys had already assigned.
             s.SetFloat("3", 2.5f);
         },
         [&] { return other; }},
    };
    for (const LoadCase& c : cases) {
        platform::MemoryStore store;
        c.prepare(store);
        PlayerRecord r;
        LoadRecord(store, r);
        EXPECT_TRUE(r.SameAs(c.expected())) << c.what;
    }
}

TEST(RecordStore, FailedReadsAreLogged) {
    LogCapture log;
    platform::MemoryStore store;
    SaveRecord(store, FullRecord());
    // The keys are read in order, so a string where the float of "2" belongs stops the reading at
    // the third key.
    store.SetString("2", "far");
    store.SetString("SaveString", "");
    PlayerRecord r;
    LoadRecord(store, r);
    EXPECT_TRUE(log.Has("LoadData: key \"2\" holds a string, not a float"));
    EXPECT_TRUE(log.Has("load error"));
    // What was read before the failure stays: keys "0" and "1" came before "2".
    EXPECT_EQ(r.currentGold, FullRecord().currentGold);
    EXPECT_EQ(r.wearHatNumber, FullRecord().wearHatNumber);
    EXPECT_EQ(r.farthestDistance, 0);
}

TEST(RecordJson, EveryFieldUnderItsNameArraysWhole) {
    PlayerRecord r = FullRecord();
    // JSON has no NaN, so the dump has to write null here. A bare NaN in the text would already
    // make the parse below throw.
    r.supplyAdsLeftTime = std::numeric_limits<float>::quiet_NaN();
    const nlohmann::json j = nlohmann::json::parse(RecordToJson(r));
    const std::vector<std::string> order = {"currentGold", "wearHatNumber", "farthestDistance", "gateLevel",
                                            "bgmOff", "sfxOff", "reviewPanelOpen", "supplyAdsLeftTime",
                                            "facebookReward", "sumOfPlayTime", "playNumber", "upgradeLevel",
                                            "getNormalHat", "consumableItem", "inhouseInstalled", "tutorial"};
    // Equal size together with the contains checks means exactly these 16 names and no others.
    EXPECT_EQ(j.size(), order.size());
    for (const auto& k : order) EXPECT_TRUE(j.contains(k)) << k;
    // The text keeps the record's order.
    const std::string text = RecordToJson(r);
    // Order is checked on the raw text, because nlohmann::json sorts object keys when it parses
    // and j no longer shows how the text was laid out. The quotes make the search match a whole
    // name.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(text.find("\"" + order[i - 1] + "\""), text.find("\"" + order[i] + "\""));
    EXPECT_EQ(j["currentGold"].get<double>(), r.currentGold);
    EXPECT_EQ(j["farthestDistance"].get<float>(), r.farthestDistance);
    EXPECT_TRUE(j["supplyAdsLeftTime"].is_null());
    EXPECT_EQ(j["playNumber"].get<int>(), r.playNumber);
    EXPECT_EQ(j["upgradeLevel"].size(), 15u);
    EXPECT_EQ(j["getNormalHat"].size(), 75u);
    EXPECT_EQ(j["consumableItem"].size(), 5u);
    EXPECT_EQ(j["inhouseInstalled"].size(), 4u);
    EXPECT_EQ(j["tutorial"].size(), 2u);
    EXPECT_EQ(j["getNormalHat"][1].get<bool>(), r.getNormalHat[1]);
    EXPECT_EQ(j["upgradeLevel"][14].get<int>(), r.upgradeLevel[14]);
}

TEST(RecordJson, DumpLoadsLikeTheGame) {
    platform::MemoryStore store;
    // -1 is the default hat number, so an empty store dumps a default record and not a zeroed one.
    EXPECT_EQ(nlohmann::json::parse(DumpStoredRecord(store))["wearHatNumber"], -1);
    PlayerRecord r = FullRecord();
    // Only the save string is stored, with no per-key entries, so the dump must take the same
    // fallback as LoadRecord to find the gate level.
    store.SetString("SaveString", WriteSaveString(r));
    EXPECT_EQ(nlohmann::json::parse(DumpStoredRecord(store))["gateLevel"], r.gateLevel);
}

} // namespace
