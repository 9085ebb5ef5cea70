/*
 * Builds the JSON text of a player record, either one passed in or one loaded from the store
 * through LoadRecord. A Writer collects the text field by field, and the overloads of Number
 * choose how each value is spelled.
 */
#include "data/record_json.h"

#include "data/record_store.h"
#include "engine/format.h"

#include <cmath>

namespace {

std::string Number(double v) { return std::isfinite(v) ? engine::ShortestText(v) : "null"; }
// Kept apart from the double overload because 0.1f widened to double would need
// 0.10000000149011612 to round-trip.
std::string Number(float v) { return std::isfinite(v) ? engine::ShortestText(v) : "null"; }
std::string Number(int32_t v) { return std::to_string(v); }
// Without this overload a bool would promote to int and print as 0 or 1.
std::string Number(bool v) { return v ? "true" : "false"; }

class Writer {
public:
    template <class T>
    void Field(const char* name, T v) {
        Key(name);
        out_ += Number(v);
    }
    template <class T, size_t N>
    void Field(const char* name, const std::array<T, N>& a) {
        Key(name);
        out_ += '[';
        for (size_t i = 0; i < N; ++i) {
            if (i) out_ += ", ";
            out_ += Number(a[i]);
        }
        out_ += ']';
    }
    std::string Finish() { return out_ + "\n}"; }

private:
    // The first call opens the object and later ones put a comma first, so Finish needs at least
    // one Field before it. Names go out unescaped and must hold no quote or backslash.
    void Key(const char* name) {
        out_ += first_ ? "{\n  \"" : ",\n  \"";
        first_ = false;
        out_ += name;
        out_ += "\": ";
    }
    std::string out_;
    bool first_ = true;
};

} // namespace

std::string RecordToJson(const PlayerRecord& r) {
    Writer w;
    w.Field("currentGold", r.currentGold);
    w.Field("wearHatNumber", r.wearHatNumber);
    w.Field("farthestDistance", r.farthestDistance);
    w.Field("gateLevel", r.gateLevel);
    w.Field("bgmOff", r.bgmOff);
    w.Field("sfxOff", r.sfxOff);
    w.Field("reviewPanelOpen", r.reviewPanelOpen);
    w.Field("supplyAdsLeftTime", r.supplyAdsLeftTime);
    w.Field("facebookReward", r.facebookReward);
    w.Field("sumOfPlayTime", r.sumOfPlayTime);
    w.Field("playNumber", r.playNumber);
    w.Field("upgradeLevel", r.upgradeLevel);
    w.Field("getNormalHat", r.getNormalHat);
    w.Field("consumableItem", r.consumableItem);
    w.Field("inhouseInstalled", r.inhouseInstalled);
    w.Field("tutorial", r.tutorial);
    return w.Finish();
}

std::string DumpStoredRecord(engine::PreferenceStore& store) {
    PlayerRecord r;
    LoadRecord(store, r);
    return RecordToJson(r) + "\n";
}
