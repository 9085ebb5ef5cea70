#pragma once
// A preference store that keeps its "disk" in memory, for tests: the same semantics as the
// SQLite store (both are CachedStore, see platform/common/cached_store.h), plus hooks.
//
// - The disk is a shared map of what has been committed. A second MemoryStore built on the
//   same disk is the game after a restart: it sees only what was durably stored.
// - CommitCount() counts successful durable writes (one per Set outside a batch, one per
//   outermost CommitBatch that had something to store).
// - FailNextCommit() makes the next durable write fail as a full disk would: it reports
//   false, the values stay in memory and pending, and a later write stores them.
// - A store made with writable = false behaves like one in an unwritable save folder.
#include <map>
#include <memory>
#include <string>

#include "platform/common/cached_store.h"

namespace platform {

class MemoryStore final : public CachedStore {
public:
    using Disk = std::map<std::string, PrefValue, std::less<>>;

    explicit MemoryStore(std::shared_ptr<Disk> disk = std::make_shared<Disk>(), bool writable = true);
    ~MemoryStore() override;
    MemoryStore(const MemoryStore&) = delete;
    MemoryStore& operator=(const MemoryStore&) = delete;

    const std::shared_ptr<Disk>& SharedDisk() const { return disk_; }
    int CommitCount() const { return commits_; }
    int FailedCommitCount() const { return failed_commits_; }
    void FailNextCommit(bool fail = true) { fail_next_ = fail; }

private:
    bool Persist(const PendingChanges& changes) override;

    std::shared_ptr<Disk> disk_;
    int commits_ = 0;
    int failed_commits_ = 0;
    bool fail_next_ = false;
};

} // namespace platform
