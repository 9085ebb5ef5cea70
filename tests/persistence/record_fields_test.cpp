// Every field of the record in its own place: a save string and a per-key store written by
// hand, with a value at every position and under every key that no other one shares, so a
// writer or reader that swaps two fields cannot pass.
//
// Numbers are distinct everywhere. A boolean has only two values, so one text cannot tell
// every pair apart; seven texts do: in text k the boolean at position p is bit k of p, and
// any two positions differ in at least one bit.
#include "data/record_store.h"
#include "data/save_string.h"
#include "platform/headless/memory_store.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kBoolPatterns = 7;  // 2^7 = 128 > 113 positions

// The record of pattern k, field by field, from the position table of the save string.
PlayerRecord Expected(int k) {
    auto bit = [k](int position) { return ((position >> k) & 1) != 0; };
    PlayerRecord r;
    r.currentGold = 1234.5;           // 0
    r.wearHatNumber = 41;             // 1
    r.farthestDistance = 2.25f;       // 2
    r.gateLevel = 3;                  // 3
    r.bgmOff = bit(4);                // 4
    r.sfxOff = bit(5);                // 5
    r.supplyAdsLeftTime = 6.5f;       // 6
    r.facebookReward = bit(7);        // 7
    r.sumOfPlayTime = 8.75f;          // 8
    r.playNumber = 9;                 // 9
    r.reviewPanelOpen = bit(11);      // 11
    for (int i = 0; i < 15; ++i) r.upgradeLevel[static_cast<size_t>(i)] = 1012 + i;       // 12..26
    for (int i = 0; i < 75; ++i) r.getNormalHat[static_cast<size_t>(i)] = bit(27 + i);    // 27..101
    for (int i = 0; i < 5; ++i) r.consumableItem[static_cast<size_t>(i)] = 2102 + i;      // 102..106
    for (int i = 0; i < 4; ++i) r.inhouseInstalled[static_cast<size_t>(i)] = bit(107 + i); // 107..110
    for (int i = 0; i < 2; ++i) r.tutorial[static_cast<size_t>(i)] = bit(111 + i);        // 111..112
    return r;
}

// The text of pattern k: the numbers written out, the booleans by their bit.
std::string Text(int k) {
    auto b = [k](int position) { return ((position >> k) & 1) ? std::string("True") : std::string("False"); };
    std::string s = "1234.5%41%2.25%3%" + b(4) + "%" + b(5) + "%6.5%" + b(7) + "%8.75%9%True%" + b(11) + "%";
    for (int p = 12; p <= 26; ++p) s += std::to_string(1000 + p) + "%";
    for (int p = 27; p <= 101; ++p) s += b(p) + "%";
    for (int p = 102; p <= 106; ++p) s += std::to_string(2000 + p) + "%";
    for (int p = 107; p <= 112; ++p) s += b(p) + "%";
    return s;
}

std::string Describe(const PlayerRecord& r) {
    std::string s = WriteSaveString(r);
    return s;
}

TEST(RecordFields, TheHandWrittenSaveStringReadsIntoEveryFieldAndWritesBackTheSame) {
    // Pattern 0 in full, to be sure the helper above writes what it says: hats 27..101 and
    // the flags 107..112 alternate from True, as odd and even positions do.
    std::string hats;
    for (int i = 0; i < 37; ++i) hats += "True%False%";
    hats += "True%";
    EXPECT_EQ(Text(0), "1234.5%41%2.25%3%False%True%6.5%True%8.75%9%True%True%"
                       "1012%1013%1014%1015%1016%1017%1018%1019%1020%1021%1022%1023%1024%1025%1026%" +
                           hats + "2102%2103%2104%2105%2106%" + "True%False%True%False%True%False%");
    for (int k = 0; k < kBoolPatterns; ++k) {
        const std::string text = Text(k);
        PlayerRecord read;
        SaveStringRead r = ReadSaveString(text, read);
        ASSERT_TRUE(r.complete) << r.error;
        EXPECT_TRUE(read.SameAs(Expected(k))) << "pattern " << k << "\nread     " << Describe(read) << "\nexpected "
                                              << text;
        EXPECT_EQ(WriteSaveString(Expected(k)), text) << "pattern " << k;
    }
}

// Key, and how to store and to read back the value of pattern k under it.
struct KeyField {
    std::string key;
    std::function<void(engine::PreferenceStore&, const PlayerRecord&)> put;
    std::function<bool(engine::PreferenceStore&, const PlayerRecord&)> holds;
};

template <class T>
KeyField Key(std::string key, T PlayerRecord::*field) {
    return {key,
            [key, field](engine::PreferenceStore& s, const PlayerRecord& r) {
                if constexpr (std::is_same_v<T, double>) s.SetDouble(key, r.*field);
                else if constexpr (std::is_same_v<T, float>) s.SetFloat(key, r.*field);
                else if constexpr (std::is_same_v<T, bool>) s.SetBool(key, r.*field);
                else s.SetInt(key, r.*field);
            },
            [key, field](engine::PreferenceStore& s, const PlayerRecord& r) {
                if constexpr (std::is_same_v<T, double>) return s.KindOf(key) == engine::PrefKind::Double && s.GetDouble(key) == r.*field;
                else if constexpr (std::is_same_v<T, float>) return s.KindOf(key) == engine::PrefKind::Float && s.GetFloat(key) == r.*field;
                else if constexpr (std::is_same_v<T, bool>) return s.KindOf(key) == engine::PrefKind::Bool && s.GetBool(key) == r.*field;
                else return s.KindOf(key) == engine::PrefKind::Int && s.GetInt(key) == r.*field;
            }};
}

template <class T, size_t N>
void Entries(std::vector<KeyField>& out, const char* name, std::array<T, N> PlayerRecord::*array) {
    for (size_t i = 0; i < N; ++i) {
        const std::string key = std::to_string(i) + name;
        out.push_back({key,
                       [key, array, i](engine::PreferenceStore& s, const PlayerRecord& r) {
                           if constexpr (std::is_same_v<T, bool>) s.SetBool(key, (r.*array)[i]);
                           else s.SetInt(key, (r.*array)[i]);
                       },
                       [key, array, i](engine::PreferenceStore& s, const PlayerRecord& r) {
                           if constexpr (std::is_same_v<T, bool>) return s.KindOf(key) == engine::PrefKind::Bool && s.GetBool(key) == (r.*array)[i];
                           else return s.KindOf(key) == engine::PrefKind::Int && s.GetInt(key) == (r.*array)[i];
                       }});
    }
}

// The key table of the local save, written out.
std::vector<KeyField> KeyTable() {
    std::vector<KeyField> t = {
        Key("0", &PlayerRecord::currentGold),      Key("1", &PlayerRecord::wearHatNumber),
        Key("2", &PlayerRecord::farthestDistance), Key("3", &PlayerRecord::gateLevel),
        Key("4", &PlayerRecord::bgmOff),           Key("5", &PlayerRecord::sfxOff),
        Key("6", &PlayerRecord::supplyAdsLeftTime), Key("7", &PlayerRecord::facebookReward),
        Key("8", &PlayerRecord::sumOfPlayTime),    Key("9", &PlayerRecord::playNumber),
        Key("11", &PlayerRecord::reviewPanelOpen),
    };
    Entries(t, "upgradeLevel", &PlayerRecord::upgradeLevel);
    Entries(t, "getNormalHat", &PlayerRecord::getNormalHat);
    Entries(t, "consumableItem", &PlayerRecord::consumableItem);
    Entries(t, "inhouseInstalled", &PlayerRecord::inhouseInstalled);
    Entries(t, "tutorial", &PlayerRecord::tutorial);
    return t;
}

TEST(RecordFields, EveryKeyIsReadIntoItsOwnFieldAndWrittenFromIt) {
    const std::vector<KeyField> table = KeyTable();
    ASSERT_EQ(table.size(), 112u);  // the 113 positions but the reserved one
    for (int k = 0; k < kBoolPatterns; ++k) {
        const PlayerRecord want = Expected(k);
        {
            platform::MemoryStore store;
            for (const KeyField& f : table) f.put(store, want);
            PlayerRecord read;
            std::string error;
            ASSERT_TRUE(LoadRecordKeys(store, read, error)) << error;
            EXPECT_TRUE(read.SameAs(want)) << "pattern " << k << "\nread     " << Describe(read) << "\nexpected "
                                           << Describe(want);
        }
        platform::MemoryStore store;
        WriteRecord(store, want);
        for (const KeyField& f : table) EXPECT_TRUE(f.holds(store, want)) << "pattern " << k << ", key " << f.key;
        EXPECT_EQ(store.GetString("SaveString"), Text(k)) << "pattern " << k;
    }
}

} // namespace
