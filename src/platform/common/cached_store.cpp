/*
 * Keeps preferences in a map and passes changes to the derived store's Persist. A setter goes
 * through Put, which logs the old value, replaces it, marks the key dirty and asks for a durable
 * point. While a batch is open that request stores nothing; the outermost commit removes the marks
 * first and so lets it through.
 */
#include "platform/common/cached_store.h"

#include <utility>

namespace platform {

engine::PrefKind KindOfValue(const PrefValue& v) {
    // Relies on the variant's alternatives standing in PrefKind order.
    return static_cast<engine::PrefKind>(v.index());
}

namespace {

template <class T>
T ReadAs(const PrefValue* v) {
    if (v == nullptr) return T{};
    if (const T* t = std::get_if<T>(v)) return *t;
    return T{};
}

} // namespace

const PrefValue* CachedStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

int32_t CachedStore::GetInt(std::string_view key) { return ReadAs<int32_t>(Find(key)); }
float CachedStore::GetFloat(std::string_view key) { return ReadAs<float>(Find(key)); }
double CachedStore::GetDouble(std::string_view key) { return ReadAs<double>(Find(key)); }
bool CachedStore::GetBool(std::string_view key) { return ReadAs<bool>(Find(key)); }
std::string CachedStore::GetString(std::string_view key) { return ReadAs<std::string>(Find(key)); }

bool CachedStore::HasKey(std::string_view key) { return Find(key) != nullptr; }

std::optional<engine::PrefKind> CachedStore::KindOf(std::string_view key) {
    const PrefValue* v = Find(key);
    if (v == nullptr) return std::nullopt;
    return KindOfValue(*v);
}

void CachedStore::Remember(const std::string& key) {
    if (marks_.empty()) return;
    auto it = values_.find(key);
    if (it == values_.end()) {
        undo_.push_back({key, std::nullopt});
    } else {
        undo_.push_back({key, it->second});
    }
}

void CachedStore::Put(std::string_view key, PrefValue value) {
    std::string k(key);
    // Must come before the assignment, since it copies the value still in the map.
    Remember(k);
    values_.insert_or_assign(k, std::move(value));
    dirty_.insert(std::move(k));
    DurablePoint();
}

void CachedStore::SetInt(std::string_view key, int32_t value) { Put(key, value); }
void CachedStore::SetFloat(std::string_view key, float value) { Put(key, value); }
void CachedStore::SetDouble(std::string_view key, double value) { Put(key, value); }
void CachedStore::SetBool(std::string_view key, bool value) { Put(key, value); }
void CachedStore::SetString(std::string_view key, std::string_view value) {
    Put(key, std::string(value));
}

void CachedStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    // The key is read through the iterator, so both uses have to precede the erase.
    Remember(it->first);
    dirty_.insert(it->first);
    values_.erase(it);
    DurablePoint();
}

void CachedStore::DeleteAll() {
    if (!marks_.empty()) {
        // The values can be moved out because the map is cleared right after.
        for (auto& [k, v] : values_) undo_.push_back({k, std::move(v)});
    }
    values_.clear();
    // Keys already listed stay listed: should this batch roll back, they still hold values
    // that a failed earlier Persist did not store.
    clear_pending_ = true;
    DurablePoint();
}

void CachedStore::BeginBatch() {
    marks_.push_back({undo_.size(), clear_pending_});
}

bool CachedStore::CommitBatch() {
    if (marks_.size() > 1) {
        // Only the mark goes; the inner undo entries stay, so rolling back the outer batch still
        // reverts them.
        marks_.pop_back();
        return writable_;
    }
    // Marks must be gone before DurablePoint, which stores nothing while one is left.
    marks_.clear();
    undo_.clear();
    return DurablePoint();
}

void CachedStore::RollbackBatch() {
    if (marks_.empty()) return;
    const Mark m = marks_.back();
    marks_.pop_back();
    // Newest first, so a key changed twice ends at its oldest value: if it was 1 and the batch set
    // 2, then 3, the log holds 1 and 2, and popping restores 2, then 1.
    while (undo_.size() > m.undo_size) {
        Undo& u = undo_.back();
        if (u.old) {
            values_.insert_or_assign(std::move(u.key), std::move(*u.old));
        } else {
            values_.erase(u.key);
        }
        undo_.pop_back();
    }
    clear_pending_ = m.clear_pending;
}

bool CachedStore::DurablePoint() {
    if (!marks_.empty()) return writable_;
    if (!writable_) return false;
    if (!HasPending()) return true;
    PendingChanges p;
    p.clearAll = clear_pending_;
    p.changes.reserve(dirty_.size());
    for (const std::string& k : dirty_) {
        // A deleted key is no longer in the map, so Find gives the null that means delete. These
        // pointers lead into dirty_ and values_ and hold only while those entries stay.
        p.changes.emplace_back(&k, Find(k));
    }
    if (!Persist(p)) return false;
    dirty_.clear();
    clear_pending_ = false;
    return true;
}

void CachedStore::LoadStored(std::string key, PrefValue value) {
    values_.insert_or_assign(std::move(key), std::move(value));
}

void CachedStore::FlushPendingBeforeClose() {
    // A batch still open at close was never committed: its changes go, what a failed
    // Persist left behind gets one more try.
    while (!marks_.empty()) RollbackBatch();
    DurablePoint();
}

} // namespace platform
