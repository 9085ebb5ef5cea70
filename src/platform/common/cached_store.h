#pragma once
// The part of every preference store that lives in memory: the value cache, batches and the
// list of changes not yet stored. A concrete store only says how pending changes are made
// durable (Persist), so the SQLite store and the in-memory test store cannot drift apart.
//
// Reads and kinds:
// - Every read is served from the cache; an absent key or a key of another kind reads as the
//   default of the kind asked for (0, 0.0f, 0.0, false, "").
// - A Set replaces value and kind at once; DeleteKey and DeleteAll remove.
//
// Durable points:
// - Outside a batch every Set / Delete is persisted on its own, at once.
// - Batches nest. BeginBatch opens a level; CommitBatch of the outermost level persists every
//   change of the batch in one Persist call and returns true when that succeeded. An inner
//   CommitBatch folds its changes into the enclosing batch and returns Writable(): whether
//   they are stored is decided by the outermost commit.
// - RollbackBatch undoes the changes since the matching BeginBatch (cache and pending list).
// - CommitBatch with no batch open persists whatever is still pending; RollbackBatch with no
//   batch open does nothing.
// - A failed Persist keeps the new values in the cache and keeps them pending: the next
//   durable point stores them together with its own changes, so a transient failure (disk
//   full, file locked) loses nothing once it clears, and the disk always moves from one
//   committed state to a later one.
// - A store that is not Writable() never persists: it keeps the latest values in memory and
//   every durable point reports false.
//
// Single-threaded: all calls come from the main loop.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/prefs.h"

namespace platform {

// Alternative index i holds the value of PrefKind i.
using PrefValue = std::variant<int32_t, float, double, bool, std::string>;

engine::PrefKind KindOfValue(const PrefValue& v);

// What a durable point hands to Persist: apply clearAll first (drop every stored key,
// including ones the cache never loaded), then each change; a null value means "delete".
struct PendingChanges {
    bool clearAll = false;
    std::vector<std::pair<const std::string*, const PrefValue*>> changes;
};

class CachedStore : public engine::PreferenceStore {
public:
    int32_t GetInt(std::string_view key) final;
    float GetFloat(std::string_view key) final;
    double GetDouble(std::string_view key) final;
    bool GetBool(std::string_view key) final;
    std::string GetString(std::string_view key) final;

    void SetInt(std::string_view key, int32_t value) final;
    void SetFloat(std::string_view key, float value) final;
    void SetDouble(std::string_view key, double value) final;
    void SetBool(std::string_view key, bool value) final;
    void SetString(std::string_view key, std::string_view value) final;

    bool HasKey(std::string_view key) final;
    std::optional<engine::PrefKind> KindOf(std::string_view key) final;
    void DeleteKey(std::string_view key) final;
    void DeleteAll() final;

    void BeginBatch() final;
    bool CommitBatch() final;
    void RollbackBatch() final;

    bool Writable() const final { return writable_; }

    // Number of open batch levels (0 outside a batch).
    int BatchDepth() const { return static_cast<int>(marks_.size()); }
    // True while some change is in memory only (inside a batch, or after a failed Persist).
    bool HasPending() const { return clear_pending_ || !dirty_.empty(); }

protected:
    CachedStore() = default;

    // Makes the changes durable, all or nothing; true on success.
    virtual bool Persist(const PendingChanges& changes) = 0;

    void SetWritable(bool w) { writable_ = w; }
    // Fills the cache with a value that is already stored (loading at open).
    void LoadStored(std::string key, PrefValue value);
    // One more try at storing what is pending, for a store about to close; no-op in a batch.
    void FlushPendingBeforeClose();

private:
    const PrefValue* Find(std::string_view key) const;
    void Put(std::string_view key, PrefValue value);
    void Remember(const std::string& key);
    bool DurablePoint();

    struct Undo {
        std::string key;
        std::optional<PrefValue> old;
    };
    struct Mark {
        size_t undo_size;
        bool clear_pending;
    };

    std::map<std::string, PrefValue, std::less<>> values_;
    // Keys changed since the last successful Persist (over-approximate: a rolled-back key may
    // stay listed, which only rewrites its current value).
    std::set<std::string, std::less<>> dirty_;
    bool clear_pending_ = false;
    std::vector<Undo> undo_;
    std::vector<Mark> marks_;
    bool writable_ = true;
};

} // namespace platform
