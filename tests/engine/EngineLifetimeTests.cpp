#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultClientDetail.h"

using namespace quiventra;
using namespace quiventra::test;

namespace {

class EngineLifetime : public SignedInAccount {};

} // namespace

// The app may drop its engine while an operation waits for the server, the key derivation or the
// biometric store. When that wait ends, the operation unwinds with EngineGone without reading or
// writing the engine (the address sanitizer build would report any access to the freed engine).
TEST_F(EngineLifetime, AnOperationWhoseEngineIsGoneEndsWithoutTouchingIt) {
    VaultItem item(ItemType::login, "Bank", newID(), QDateTime::currentDateTimeUtc());
    {
        auto vault = unlockedEngine(storage);
        QCoro::Task<SaveOutcome> saving = vault->saveItem(item); // waits for the upload
        vault.reset();
        EXPECT_THROW(awaitTask(std::move(saving)), EngineGone);
    }
    {
        auto vault = unlockedEngine(storage);
        QCoro::Task<SyncResult> syncing = vault->sync(); // waits for its first page
        vault.reset();
        EXPECT_THROW(awaitTask(std::move(syncing)), EngineGone);
    }
    {
        auto vault = unlockedEngine(storage);
        QCoro::Task<> deleting = vault->deleteAccount(keys.password); // waits for the key derivation
        vault.reset();
        EXPECT_THROW(awaitTask(std::move(deleting)), EngineGone);
        EXPECT_TRUE(storage->load()); // nothing went on after the engine was gone
    }
    {
        auto vault = engine();
        QCoro::Task<> unlocking = vault->unlock(keys.password);
        QCoro::Task<> refreshing = vault->refreshBiometricAvailability();
        vault.reset();
        EXPECT_THROW(awaitTask(std::move(unlocking)), EngineGone);
        try {
            awaitTask(std::move(refreshing)); // the memory store may answer before the engine goes
        } catch (const EngineGone&) {
        }
    }
}
