#pragma once
// The persistent key-value preference store the game saves through.
//
// - Keys are strings; each value has one kind: int (32-bit), float, double, bool, string.
// - A read of an absent key, or of a key stored with another kind, gives the default of the
//   kind asked for: 0, 0.0, false or "". Use HasKey / KindOf to tell "absent" from "zero".
// - A Set replaces the value and its kind.
// - Between BeginBatch and CommitBatch every Set and Delete lands together or not at all:
//   a crash leaves the old values or the new ones, never a mix. Outside a batch each Set
//   is committed on its own.
// - A store that cannot write (unwritable folder) still answers reads of what it has and
//   keeps the latest values in memory; Writable() tells, and CommitBatch returns false.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class PrefKind { Int, Float, Double, Bool, String };

const char* PrefKindName(PrefKind k);
std::optional<PrefKind> PrefKindFromName(std::string_view name);

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual int32_t GetInt(std::string_view key) = 0;
    virtual float GetFloat(std::string_view key) = 0;
    virtual double GetDouble(std::string_view key) = 0;
    virtual bool GetBool(std::string_view key) = 0;
    virtual std::string GetString(std::string_view key) = 0;

    virtual void SetInt(std::string_view key, int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetDouble(std::string_view key, double value) = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual bool HasKey(std::string_view key) = 0;
    virtual std::optional<PrefKind> KindOf(std::string_view key) = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    virtual void BeginBatch() = 0;
    // Returns true when the batch is durably stored.
    virtual bool CommitBatch() = 0;
    // Drops every change since BeginBatch.
    virtual void RollbackBatch() = 0;

    virtual bool Writable() const = 0;
};

// RAII batch: commits on Commit(), rolls back if left without committing.
class PrefBatch {
public:
    explicit PrefBatch(PreferenceStore& s) : store_(s) { store_.BeginBatch(); }
    ~PrefBatch() { if (!done_) store_.RollbackBatch(); }
    PrefBatch(const PrefBatch&) = delete;
    PrefBatch& operator=(const PrefBatch&) = delete;
    bool Commit() { done_ = true; return store_.CommitBatch(); }
private:
    PreferenceStore& store_;
    bool done_ = false;
};

} // namespace engine
