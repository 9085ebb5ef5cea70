#pragma once
// Shared by the save-string fuzzers: the round-trip oracle and a record built from raw bytes.
#include "data/player_record.h"
#include "data/save_string.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace fuzz_record {

// LoadFromString(GetSaveString(r)) gives back r, and writing it again gives the same text.
inline void CheckRoundTrip(const PlayerRecord& r) {
    const std::string text = WriteSaveString(r);
    PlayerRecord back;
    SaveStringRead read = ReadSaveString(text, back);
    if (!read.complete || !back.SameAs(r) || WriteSaveString(back) != text) {
        std::fprintf(stderr, "round trip failed: %s\ntext: %s\n", read.error.c_str(), text.c_str());
        std::abort();
    }
    std::optional<std::string> decoded = DecodeCloudPayload(EncodeCloudPayload(text));
    if (!decoded || *decoded != text) {
        std::fprintf(stderr, "payload round trip failed\n");
        std::abort();
    }
}

// Every field from the input's bytes, taken in turn (cycling when the input is short), so
// the fuzzer reaches every bit pattern of every number: NaN payloads, -0, subnormals.
class ByteSource {
public:
    ByteSource(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    template <class T>
    T Take() {
        unsigned char raw[sizeof(T)];
        for (size_t i = 0; i < sizeof(T); ++i) raw[i] = size_ ? data_[pos_++ % size_] : 0;
        T v;
        std::memcpy(&v, raw, sizeof(T));
        return v;
    }
    bool Bit() { return (Take<uint8_t>() & 1) != 0; }

private:
    const uint8_t* data_;
    size_t size_;
    size_t pos_ = 0;
};

inline PlayerRecord RecordFromBytes(const uint8_t* data, size_t size) {
    ByteSource b(data, size);
    PlayerRecord r;
    r.currentGold = b.Take<double>();
    r.wearHatNumber = b.Take<int32_t>();
    r.farthestDistance = b.Take<float>();
    r.gateLevel = b.Take<int32_t>();
    r.bgmOff = b.Bit();
    r.sfxOff = b.Bit();
    r.reviewPanelOpen = b.Bit();
    r.supplyAdsLeftTime = b.Take<float>();
    r.facebookReward = b.Bit();
    r.sumOfPlayTime = b.Take<float>();
    r.playNumber = b.Take<int32_t>();
    for (auto& v : r.upgradeLevel) v = b.Take<int32_t>();
    for (auto& v : r.getNormalHat) v = b.Bit();
    for (auto& v : r.consumableItem) v = b.Take<int32_t>();
    for (auto& v : r.inhouseInstalled) v = b.Bit();
    for (auto& v : r.tutorial) v = b.Bit();
    return r;
}

} // namespace fuzz_record
