/*
 * Moves a player record between memory and the preference store, where it is kept twice: as one
 * entry per field and as a single save string. Saving writes both forms inside one batch. Loading
 * prefers the entries and falls back to the string when key "0" is absent or an entry has the
 * wrong kind. The key names and kinds in WriteRecord and LoadRecordKeys must stay in step, since a
 * mismatch turns the next load into a failed read.
 */
#include "data/record_store.h"

#include "data/save_string.h"
#include "engine/log.h"

#include <optional>

using engine::PrefKind;
using engine::PreferenceStore;

namespace {

std::string ArrayKey(int i, const char* name) { return std::to_string(i) + name; }

// A read that tells "absent" (the default) from "stored as something else" (a failure).
class KeyReader {
public:
    explicit KeyReader(PreferenceStore& s) : store_(s) {}
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }

    void Read(const std::string& key, double& out) {
        if (Check(key, PrefKind::Double)) out = store_.GetDouble(key);
    }
    void Read(const std::string& key, float& out) {
        if (Check(key, PrefKind::Float)) out = store_.GetFloat(key);
    }
    void Read(const std::string& key, int32_t& out) {
        if (Check(key, PrefKind::Int)) out = store_.GetInt(key);
    }
    void Read(const std::string& key, bool& out) {
        if (Check(key, PrefKind::Bool)) out = store_.GetBool(key);
    }

private:
    // True when the value should be read; an absent key reads as the default of the kind.
    bool Check(const std::string& key, PrefKind want) {
        // The first failure sticks: later reads do nothing, so their fields keep their values and
        // the error names the first bad key.
        if (failed()) return false;
        std::optional<PrefKind> kind = store_.KindOf(key);
        // The getter is still called for an absent key and overwrites the field, so a missing "1"
        // gives hat number 0, not the -1 the record started with.
        if (!kind) return true;
        if (*kind == want) return true;
        error_ = "LoadData: key \"" + key + "\" holds a " + engine::PrefKindName(*kind) + ", not a " +
                 engine::PrefKindName(want);
        return false;
    }

    PreferenceStore& store_;
    std::string error_;
};

} // namespace

void WriteRecord(PreferenceStore& s, const PlayerRecord& r) {
    // LoadRecord takes the presence of this key as the sign that per-key entries exist, so it has
    // to be part of every save.
    s.SetDouble("0", r.currentGold);
    s.SetInt("1", r.wearHatNumber);
    s.SetFloat("2", r.farthestDistance);
    s.SetInt("3", r.gateLevel);
    s.SetBool("4", r.bgmOff);
    s.SetBool("5", r.sfxOff);
    s.SetFloat("6", r.supplyAdsLeftTime);
    s.SetBool("7", r.facebookReward);
    s.SetFloat("8", r.sumOfPlayTime);
    s.SetInt("9", r.playNumber);
    // Key "10" is skipped, matching the reserved position 10 of the save string.
    s.SetBool("11", r.reviewPanelOpen);
    for (int i = 0; i < PlayerRecord::kUpgrades; ++i) s.SetInt(ArrayKey(i, "upgradeLevel"), r.upgradeLevel[static_cast<size_t>(i)]);
    for (int i = 0; i < PlayerRecord::kHats; ++i) s.SetBool(ArrayKey(i, "getNormalHat"), r.getNormalHat[static_cast<size_t>(i)]);
    for (int i = 0; i < PlayerRecord::kConsumables; ++i)
        s.SetInt(ArrayKey(i, "consumableItem"), r.consumableItem[static_cast<size_t>(i)]);
    for (int i = 0; i < PlayerRecord::kPromotions; ++i)
        s.SetBool(ArrayKey(i, "inhouseInstalled"), r.inhouseInstalled[static_cast<size_t>(i)]);
    for (int i = 0; i < PlayerRecord::kTutorialStages; ++i) s.SetBool(ArrayKey(i, "tutorial"), r.tutorial[static_cast<size_t>(i)]);
    s.SetString(kSaveStringKey, WriteSaveString(r));
}

bool SaveRecord(PreferenceStore& s, const PlayerRecord& r) {
    // WriteRecord sets over a hundred keys; the batch keeps a crash from leaving entries of two
    // different saves side by side.
    engine::PrefBatch batch(s);
    WriteRecord(s, r);
    return batch.Commit();
}

// Reads straight into the record, so on false the fields before the bad key are already replaced
// and those after it are untouched. On success `error` is left as it was.
bool LoadRecordKeys(PreferenceStore& s, PlayerRecord& r, std::string& error) {
    KeyReader k(s);
    k.Read("0", r.currentGold);
    k.Read("1", r.wearHatNumber);
    k.Read("2", r.farthestDistance);
    k.Read("3", r.gateLevel);
    k.Read("4", r.bgmOff);
    k.Read("5", r.sfxOff);
    k.Read("6", r.supplyAdsLeftTime);
    k.Read("7", r.facebookReward);
    k.Read("8", r.sumOfPlayTime);
    k.Read("9", r.playNumber);
    k.Read("11", r.reviewPanelOpen);
    for (int i = 0; i < PlayerRecord::kUpgrades; ++i) k.Read(ArrayKey(i, "upgradeLevel"), r.upgradeLevel[static_cast<size_t>(i)]);
    for (int i = 0; i < PlayerRecord::kHats; ++i) k.Read(ArrayKey(i, "getNormalHat"), r.getNormalHat[static_cast<size_t>(i)]);
    for (int i = 0; i < PlayerRecord::kConsumables; ++i)
        k.Read(ArrayKey(i, "consumableItem"), r.consumableItem[static_cast<size_t>(i)]);
    for (int i = 0; i < PlayerRecord::kPromotions; ++i)
        k.Read(ArrayKey(i, "inhouseInstalled"), r.inhouseInstalled[static_cast<size_t>(i)]);
    for (int i = 0; i < PlayerRecord::kTutorialStages; ++i) k.Read(ArrayKey(i, "tutorial"), r.tutorial[static_cast<size_t>(i)]);
    if (k.failed()) error = k.error();
    return !k.failed();
}

void LoadRecordFromText(std::string_view text, PlayerRecord& r) {
    // Values go into the record as they are parsed, so a text that stops early leaves its first
    // fields loaded and the rest unchanged.
    SaveStringRead read = ReadSaveString(text, r);
    if (read.complete) return;
    // An empty text is what a store without a save string gives, and it gets one log line instead
    // of two.
    if (text.empty()) {
        engine::Debug::Log("load error");
        return;
    }
    engine::Debug::Log(read.error);
    engine::Debug::Log("load error111");
}

void LoadRecordFromSaveString(PreferenceStore& s, PlayerRecord& r) { LoadRecordFromText(s.GetString(kSaveStringKey), r); }

void LoadRecord(PreferenceStore& s, PlayerRecord& r) {
    // "Nothing stored under 0" is a question of presence: the key holds a double, whose string
    // read is always empty, so asking for its text would throw away every per-key save.
    if (!s.HasKey("0")) {
        LoadRecordFromSaveString(s, r);
        return;
    }
    std::string error;
    if (!LoadRecordKeys(s, r, error)) {
        engine::Debug::Log(error);
        // The string is read over the partly loaded record. If it fails as well, the record stays
        // a mix of entries, string fields and earlier values, and the caller gets no sign beyond
        // the log.
        LoadRecordFromSaveString(s, r);
    }
}
