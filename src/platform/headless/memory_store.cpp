/*
 * Loads the shared disk into the cache at construction and writes pending changes back through
 * Persist.
 */
#include "platform/headless/memory_store.h"

#include <utility>

namespace platform {

MemoryStore::MemoryStore(std::shared_ptr<Disk> disk, bool writable) : disk_(std::move(disk)) {
    if (!disk_) disk_ = std::make_shared<Disk>();
    for (const auto& [k, v] : *disk_) LoadStored(k, v);
    SetWritable(writable);
}

// Flushed here because Persist is virtual: once this destructor has finished, the base class can
// no longer reach it.
MemoryStore::~MemoryStore() { FlushPendingBeforeClose(); }

bool MemoryStore::Persist(const PendingChanges& changes) {
    // Fails before touching the disk, so a failed write leaves nothing half stored.
    if (fail_next_) {
        fail_next_ = false;
        ++failed_commits_;
        return false;
    }
    // The clear comes first, so values set after it survive.
    if (changes.clearAll) disk_->clear();
    for (const auto& [key, value] : changes.changes) {
        if (value == nullptr) {
            disk_->erase(*key);
        } else {
            disk_->insert_or_assign(*key, *value);
        }
    }
    ++commits_;
    return true;
}

} // namespace platform
