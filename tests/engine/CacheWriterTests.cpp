#include "CutOffSave.h"
#include "EngineTestSupport.h"

#include "QuiventraKit/engine/cache/CacheWriter.h"
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>

using namespace quiventra;
using quiventra::test::sampleAccount;

namespace {

// A store whose writes wait at a gate the test opens; it records the revision of every snapshot
// written.
class GatedStorage : public MemoryVaultStorage {
public:
    std::mutex lock;
    std::condition_variable changed;
    QList<qint64> written;
    int entered = 0;
    bool open = false;

    void replace(const CachedVault& vault) override {
        std::unique_lock guard(lock);
        ++entered;
        changed.notify_all();
        changed.wait(guard, [this] { return open; });
        written.append(vault.revision);
        MemoryVaultStorage::replace(vault);
    }
    void waitUntilEntered(int count) {
        std::unique_lock guard(lock);
        changed.wait(guard, [&] { return entered >= count; });
    }
    void openGate() {
        const std::lock_guard guard(lock);
        open = true;
        changed.notify_all();
    }
    QList<qint64> writes() {
        const std::lock_guard guard(lock);
        return written;
    }
};

CachedVault snapshotAt(qint64 revision) {
    CachedVault vault("https://vault.example.com", sampleAccount());
    vault.revision = revision;
    return vault;
}

// Counts the writer's calls for the owner's newest snapshot.
struct Wants {
    std::mutex lock;
    std::condition_variable called;
    int count = 0;
    std::function<void()> callback() {
        return [this] {
            const std::lock_guard guard(lock);
            ++count;
            called.notify_all();
        };
    }
    void waitFor(int n) {
        std::unique_lock guard(lock);
        called.wait(guard, [&] { return count >= n; });
    }
};

} // namespace

TEST(CacheWriter, AsksForTheNewestSnapshotAfterAWriteDuringWhichSavesCame) {
    auto storage = std::make_shared<GatedStorage>();
    Wants wants;
    CacheWriter writer(storage, wants.callback());
    writer.save(snapshotAt(1));
    storage->waitUntilEntered(1); // the first write is under way
    writer.save(snapshotAt(2));   // neither is kept
    writer.save(snapshotAt(3));
    storage->openGate();
    wants.waitFor(1);
    writer.save(snapshotAt(3)); // the owner hands over its newest
    writer.finish(snapshotAt(3));
    EXPECT_EQ(storage->writes(), (QList<qint64>{1, 3}));
    EXPECT_EQ(wants.count, 1);
    EXPECT_EQ(storage->load()->revision, 3);
}

TEST(CacheWriter, AClearWinsOverEverySaveOfferedBeforeIt) {
    auto storage = std::make_shared<GatedStorage>();
    Wants wants;
    CacheWriter writer(storage, wants.callback());
    writer.save(snapshotAt(1));
    storage->waitUntilEntered(1);
    writer.save(snapshotAt(2)); // offered while the first is written

    std::future<void> clearing = std::async(std::launch::async, [&writer] { writer.clear(); });
    EXPECT_EQ(clearing.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout)
        << "the clear must wait for the write under way";
    storage->openGate();
    clearing.get();
    writer.finish(snapshotAt(2)); // nothing is owed after the clear
    EXPECT_EQ(storage->writes(), QList<qint64>{1});
    EXPECT_EQ(storage->load(), std::nullopt);

    writer.save(snapshotAt(4)); // a save after the clear is written as usual
    writer.finish(snapshotAt(4));
    EXPECT_EQ(storage->load()->revision, 4);
}

TEST(CacheWriter, FinishingWritesTheNewestSnapshotWhenTheWriterIsBehind) {
    auto storage = std::make_shared<GatedStorage>();
    Wants wants;
    {
        CacheWriter writer(storage, wants.callback());
        writer.save(snapshotAt(1));
        storage->waitUntilEntered(1);
        writer.save(snapshotAt(2));
        storage->openGate();
        wants.waitFor(1); // the owner does not answer: it is going away
        writer.finish(snapshotAt(3));
    }
    EXPECT_EQ(storage->writes(), (QList<qint64>{1, 3}));
    CacheWriter unused(storage, wants.callback()); // a writer that never saved starts no thread
    unused.finish(snapshotAt(5));
    EXPECT_EQ(storage->load()->revision, 3); // and has nothing to write
}

TEST(CacheWriter, TellsHowEachWriteEndedAndFinishingWritesAgainAfterAFailure) {
    auto storage = std::make_shared<test::RefusingStorage>();
    Wants wants;
    std::mutex lock;
    std::condition_variable told;
    QList<std::pair<qint64, bool>> outcomes;
    CacheWriter writer(storage, wants.callback(), [&](const CachedVault& snapshot, bool stored) {
        const std::lock_guard guard(lock);
        outcomes.append({snapshot.revision, stored});
        told.notify_all();
    });
    const auto waitForOutcomes = [&](qsizetype count) {
        std::unique_lock guard(lock);
        told.wait(guard, [&] { return outcomes.size() >= count; });
    };
    storage->refusing = true;
    writer.save(snapshotAt(1));
    waitForOutcomes(1);
    storage->refusing = false; // the disk takes writes again: a quit writes what it refused
    writer.finish(snapshotAt(2));
    EXPECT_EQ(outcomes, (QList<std::pair<qint64, bool>>{{1, false}, {2, true}}));
    EXPECT_EQ(storage->load()->revision, 2);
    writer.finish(snapshotAt(3)); // nothing is owed any more
    EXPECT_EQ(storage->load()->revision, 2);
}
