#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/VaultClientDetail.h"

#include <QCoreApplication>
#include <QSemaphore>

#include <thread>

using namespace quiventra;
using namespace quiventra::test;

namespace {

class EngineLifetime : public SignedInAccount {};

// A biometric store whose availability check holds its worker thread until the test lets it answer.
class HeldBiometricKeyStore final : public BiometricKeyStore {
public:
    mutable QSemaphore asked;
    mutable QSemaphore answer;

    BiometricAvailability availability() const override {
        asked.release();
        answer.acquire();
        return BiometricAvailability::available(BiometricKind::touchID);
    }
    bool hasKey(const QString&) const override { return false; }
    void store(const SecretBytes&, const QString&) override {}
    QCoro::Task<SecretBytes> retrieve(QString, QString) override { co_return SecretBytes(); }
    void remove(const QString&) override {}
};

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
        vault.reset();
        EXPECT_THROW(awaitTask(std::move(unlocking)), EngineGone);
    }
}

TEST_F(EngineLifetime, ABiometricCheckStillRunningWhenTheEngineGoesEndsWithoutTouchingIt) {
    auto store = std::make_shared<HeldBiometricKeyStore>();
    VaultClient::Configuration configuration(storage, store, "Test device", DeviceType::macos, network, url);
    auto vault = std::make_unique<VaultClient>(std::move(configuration)); // starts a check of its own
    QCoro::Task<> refreshing = vault->refreshBiometricAvailability();
    store->asked.acquire(2); // both checks wait inside the store
    vault.reset();
    store->answer.release(2);
    EXPECT_THROW(awaitTask(std::move(refreshing)), EngineGone);
    // The engine's own check: its worker lets go of the store only after it has posted the answer
    // that resumes the check on this thread.
    while (store.use_count() > 1)
        std::this_thread::yield();
    QCoreApplication::sendPostedEvents();
}
