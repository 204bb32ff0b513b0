/*
 * Tests a cache head that is read in the background and then handed to one later load. `start`
 * files a read under a key and `take` waits for it and removes it, giving its result or rethrowing
 * its error. The second test goes through FileVaultStorage, where the files a storage uses decide
 * whether the read is its own.
 */
#include "EngineTestSupport.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/engine/cache/HeadReadAhead.h"
#include "QuiventraKit/engine/cache/VaultStorage.h"

#include <QTemporaryDir>

#include <future>
#include <gtest/gtest.h>
#include <thread>

using namespace quiventra;
using quiventra::test::sampleAccount;

namespace {

CachedVault head(const QString& server) {
    return CachedVault(server, sampleAccount()).head();
}

TEST(HeadReadAhead, IsTakenOnceByItsOwnFilesWithWhatTheReadGaveOrThrew) {
    // The gate keeps the read for "a" unfinished, so taking "b" would hang here if it waited for
    // it.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    HeadReadAhead::start("a", [opened] {
        opened.wait();
        return std::optional<CachedVault>(head("https://a.example.com"));
    });
    EXPECT_EQ(HeadReadAhead::take("b"), std::nullopt); // other files: no wait, nothing
    std::thread opener([&] { gate.set_value(); });
    const std::optional<std::optional<CachedVault>> taken = HeadReadAhead::take("a");
    opener.join();
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, head("https://a.example.com"));
    EXPECT_EQ(HeadReadAhead::take("a"), std::nullopt);

    // A read not taken yet is replaced by a later one; "no cache" is an answer of its own.
    HeadReadAhead::start("a", [] { return std::optional<CachedVault>(head("https://old.example.com")); });
    HeadReadAhead::start("a", [] { return std::optional<CachedVault>(); });
    // The outer optional is set and the inner one empty: a read was made and found no cache. A
    // plain nullopt would mean that no read was waiting.
    EXPECT_EQ(HeadReadAhead::take("a"), std::optional<std::optional<CachedVault>>(std::in_place));

    HeadReadAhead::start("a", []() -> std::optional<CachedVault> { throw VaultStorageError("unreadable"); });
    // The read's error comes out at the take, which uses the read up all the same.
    EXPECT_THROW(HeadReadAhead::take("a"), VaultStorageError);
    EXPECT_EQ(HeadReadAhead::take("a"), std::nullopt);
}

TEST(FileVaultStorage, AHeadReadAheadServesOneLoadOfTheSameFilesAndLaterLoadsReadAnew) {
    QTemporaryDir temp, other;
    FileVaultStorage storage(temp.path()), elsewhere(other.path());
    CachedVault first("https://first.example.com", sampleAccount());
    storage.save(first);
    elsewhere.save(CachedVault("https://elsewhere.example.com", sampleAccount()));

    storage.readHeadAhead();
    EXPECT_EQ(elsewhere.loadHead(), head("https://elsewhere.example.com"));
    EXPECT_EQ(FileVaultStorage(temp.path()).loadHead(), first.head());
    CachedVault second("https://second.example.com", sampleAccount());
    // The second save changes what the files hold, so an answer kept from the earlier read would
    // show up as `first`.
    second.sealedSession = "v1.SEALED";
    storage.save(second);
    EXPECT_EQ(storage.loadHead(), second.head());

    // The session file is one of the files: a storage without it reads on its own.
    storage.readHeadAhead();
    EXPECT_EQ(FileVaultStorage(temp.path(), std::nullopt).loadHead()->sealedSession, std::nullopt);
    EXPECT_EQ(storage.loadHead()->sealedSession, "v1.SEALED");
}

} // namespace
