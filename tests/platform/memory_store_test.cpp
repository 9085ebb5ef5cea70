// The hooks the in-memory store adds for other tests; its semantics are in
// store_semantics_test.cpp.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/prefs.h"
#include "platform/headless/memory_store.h"

namespace {

using platform::MemoryStore;

TEST(MemoryStore, CountsDurableWritesAndShowsOnlyCommittedStateOnItsDisk) {
    MemoryStore s;
    s.SetInt("a", 1);
    EXPECT_EQ(s.CommitCount(), 1);
    {
        engine::PrefBatch b(s);
        for (int i = 0; i < 120; ++i) s.SetInt(std::to_string(i), i);
        EXPECT_EQ(s.SharedDisk()->size(), 1u); // nothing of the open batch yet
        EXPECT_TRUE(b.Commit());
    }
    EXPECT_EQ(s.CommitCount(), 2);
    EXPECT_EQ(s.SharedDisk()->size(), 121u);
    {
        engine::PrefBatch empty(s);
        EXPECT_TRUE(empty.Commit());
    }
    EXPECT_EQ(s.CommitCount(), 2);
}

TEST(MemoryStore, FailNextCommitFailsExactlyOneDurableWrite) {
    MemoryStore s;
    s.FailNextCommit();
    s.SetInt("lost for now", 1); // outside a batch: the write itself fails
    EXPECT_EQ(s.FailedCommitCount(), 1);
    EXPECT_EQ(s.CommitCount(), 0);
    EXPECT_TRUE(s.SharedDisk()->empty());
    EXPECT_EQ(s.GetInt("lost for now"), 1);

    s.SetInt("next", 2);
    EXPECT_EQ(s.CommitCount(), 1);
    MemoryStore reopened(s.SharedDisk());
    EXPECT_EQ(reopened.GetInt("lost for now"), 1);
    EXPECT_EQ(reopened.GetInt("next"), 2);
}

} // namespace
