/*
 * Checks how a locked client gets its vault key back, by password from the cached account or from
 * the biometric store, and what is left behind when that fails. Most tests prepare the storage,
 * the token store or the biometric store first and make the engine afterwards, because an engine
 * takes its starting state from them. The fixture's server then shows which session token is in
 * use, or is stopped to prove that the cache alone is enough. One test holds a biometric check
 * open to stage a race between two unlocks and a lock.
 */
#include "SignedInAccount.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/security/BiometricKeyError.h"

#include <QCoroFuture>
#include <QFutureInterface>
#include <QTest>

using namespace quiventra;
using namespace quiventra::test;
using Code = VaultError::Code;

namespace {

// A biometric store that holds its key until the test lets the check answer; no thread waits on it
// meanwhile.
class GatedBiometricKeyStore final : public BiometricKeyStore {
public:
    // The gate is a future that starts here and finishes in answer(); until then retrieve() stays
    // suspended. The key is cloned so that the store owns its copy.
    explicit GatedBiometricKeyStore(const SecretBytes& key) : m_key(key.clone()) { m_gate.reportStarted(); }

    bool asked = false;
    void answer() { m_gate.reportFinished(); }

    BiometricAvailability availability() const override {
        return BiometricAvailability::available(BiometricKind::touchID);
    }
    bool hasKey(const QString&) const override { return true; }
    void store(const SecretBytes&, const QString&) override {}
    QCoro::Task<SecretBytes> retrieve(QString, QString) override {
        // Set before the wait, so a test that sees it true knows the unlock is pending at the
        // gate.
        asked = true;
        const QFuture<void> gate = m_gate.future();
        co_await gate;
        co_return m_key.clone();
    }
    void remove(const QString&) override {}

private:
    SecretBytes m_key;
    QFutureInterface<void> m_gate;
};

class UnlockTest : public SignedInAccount {
protected:
    // Puts one sealed default-vault item into the stored cache.
    VaultItem cacheItem(const QString& name) {
        // A cache must already be stored, as the loaded value is used directly. The row is written
        // by hand and the server is not told of it.
        CachedVault cache = *storage->load();
        const VaultItem item = loginItem(name);
        cache.items.insert(item.id, itemRow(item, keys.vaultKey, 1));
        storage->save(cache);
        return item;
    }
};

} // namespace

TEST_F(UnlockTest, ThePasswordOpensTheCacheAndItsSealedSession) {
    cacheItem("Mail");
    auto vault = engine();
    ASSERT_EQ(vault->state(), VaultClient::State::locked);

    // An empty password has a code of its own, while a single blank is tried as a password and
    // fails as a wrong one, so the input is not trimmed to nothing first.
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->unlock("")); }), Code::emptyPassword);
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(vault->unlock(" ")); }), Code::wrongPassword);
    EXPECT_EQ(vault->state(), VaultClient::State::locked);
    EXPECT_TRUE(vault->items().isEmpty());

    unlock(*vault);
    EXPECT_EQ(vault->state(), VaultClient::State::unlocked);
    ASSERT_EQ(vault->items().size(), 1);
    EXPECT_EQ(vault->items()[0].name, "Mail");
    EXPECT_FALSE(vault->needsSignIn());
    EXPECT_EQ(awaitTask(vault->sync()).changed, 0); // the recovered token is the live session
    // Unlocking needs a locked vault; on an open one even the right password is refused.
    EXPECT_EQ(failureCode<VaultError>([&] { unlock(*vault); }), Code::notLoggedIn);

    // The password opens the protected key, but what it holds is no 32-byte account key.
    CachedVault shortKey(url.toString(), account);
    shortKey.account.protectedVaultKey = VaultCrypto::seal(keys.kek, QByteArray(16, 'v'), AD::vaultKey);
    storage->save(shortKey);
    auto other = engine();
    EXPECT_EQ(failureCode<VaultError>([&] { unlock(*other); }), Code::wrongPassword);
    EXPECT_EQ(other->state(), VaultClient::State::locked);
}

TEST_F(UnlockTest, TheTokenComesFromTheSealedSessionThenTheStoreThenAnOldPlainField) {
    // Each row says which token sources exist and whether the user must sign in again. In the
    // second row the sealed session fails to open, so "stored-token" is expected although a plain
    // token is there too.
    struct Case {
        const char* name;
        bool sealedOpens;
        std::optional<QString> stored;
        std::optional<QString> plain;
        bool offline;
        bool needsSignIn;
    } cases[] = {
        {"sealed session wins", true, "stored-token", "plain-token", false, false},
        {"store when sealed does not open", false, "stored-token", "plain-token", false, false},
        {"plain field last", false, std::nullopt, "plain-token", false, false},
        {"none", false, std::nullopt, std::nullopt, false, true},
        {"offline takes none", true, "stored-token", "plain-token", true, false},
    };
    for (const Case& c : cases) {
        CachedVault cache(url.toString(), account);
        // Sealing for the id "other" leaves a session that is present but does not open for this
        // account, which tests the fall to the next source rather than a missing field.
        cache.sealedSession =
            KeyChecks::sealSession(token, keys.vaultKey, c.sealedOpens ? account.id : "other");
        cache.sessionToken = c.plain;
        storage->save(cache);
        VaultClient::Configuration configuration(storage, biometrics, "Test device", DeviceType::macos,
                                                 network, url);
        configuration.offlineOnly = c.offline;
        // The token is filed under the account's id, and the save has to finish before the client
        // unlocks and looks for it.
        if (c.stored)
            awaitTask(configuration.tokens->save(*c.stored, account.id));
        VaultClient vault(std::move(configuration));
        unlock(vault);
        EXPECT_EQ(vault.needsSignIn(), c.needsSignIn) << c.name;

        // The token in use is the one the server sees on the next sync.
        server.clearRequestLog();
        // The made-up tokens may be refused, so a failing sync is accepted; what counts is the
        // token in the logged request.
        try {
            awaitTask(vault.sync());
        } catch (const std::exception&) {
        }
        const std::string log = server.requestLog();
        // Follows the same order as the client: sealed session, then store, then plain field.
        const std::string expected = c.sealedOpens ? token.toStdString()
                                     : c.stored    ? c.stored->toStdString()
                                     : c.plain     ? c.plain->toStdString()
                                                   : std::string();
        // Without a token, or offline, no sync request may go out at all. The offline client still
        // does not ask for a sign-in, as it has no use for a session.
        if (c.offline || c.needsSignIn)
            EXPECT_EQ(log.find("/api/v1/sync"), std::string::npos) << c.name;
        else
            EXPECT_NE(log.find("Bearer " + expected), std::string::npos) << c.name;
    }
}

TEST_F(UnlockTest, ABiometricKeyUnlocksAndOneThatDoesNotFitIsRemoved) {
    // The 31 and 33 byte keys lie one byte either side of the 32 an account key has; the last one
    // is simply not this account's key.
    struct Case {
        const char* name;
        SecretBytes key;
        bool unlocks;
    } cases[] = {
        {"the vault key", keys.vaultKey.clone(), true},
        {"31 bytes", keyOf('v', 31), false},
        {"33 bytes", keyOf('v', 33), false},
        {"another key", keyOf('w'), false},
    };
    for (Case& c : cases) {
        // Stored anew on each pass, because a failed pass removes the key, and before the engine
        // is made, so that it starts with biometric unlock enabled.
        biometrics->store(c.key, account.id);
        auto vault = engine();
        EXPECT_TRUE(vault->isBiometricUnlockEnabled()) << c.name;
        if (c.unlocks) {
            awaitTask(vault->unlockWithBiometrics("Unlock"));
            EXPECT_EQ(vault->state(), VaultClient::State::unlocked) << c.name;
            EXPECT_TRUE(biometrics->hasKey(account.id)) << c.name;
        } else {
            // A key that does not fit is reported like a missing one and deleted, so that
            // biometric unlock is not offered again with a key that cannot work.
            EXPECT_EQ(
                failureCode<BiometricKeyError>([&] { awaitTask(vault->unlockWithBiometrics("Unlock")); }),
                BiometricKeyError::Code::notFound)
                << c.name;
            EXPECT_EQ(vault->state(), VaultClient::State::locked) << c.name;
            EXPECT_FALSE(biometrics->hasKey(account.id)) << c.name;
            EXPECT_FALSE(vault->isBiometricUnlockEnabled()) << c.name;
        }
    }
    // No key at all: notFound, and the flag follows the store.
    biometrics->remove(account.id);
    auto vault = engine();
    EXPECT_EQ(failureCode<BiometricKeyError>([&] { awaitTask(vault->unlockWithBiometrics("Unlock")); }),
              BiometricKeyError::Code::notFound);
}

// An unlock overtaken by another unlock and a lock while it waits ends locked. The race is staged
// by a check that answers only when the test lets it, whatever the threads.
TEST_F(UnlockTest, ALockWhileAnUnlockWaitsWins) {
    // The gated store holds the right key, so the late unlock can fail only because of what
    // happened while it waited.
    auto store = std::make_shared<GatedBiometricKeyStore>(keys.vaultKey);
    VaultClient vault(
        VaultClient::Configuration(storage, store, "Test device", DeviceType::macos, network, url));
    // The task runs from the call up to its first wait, not from the await further down, so the
    // biometric unlock is already under way here.
    QCoro::Task<> slow = vault.unlockWithBiometrics("Unlock");
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->asked; }));
    // The order is the point: the password opens the vault past the pending check, the lock closes
    // it, and only then does the check deliver its key. That key must not open the vault again.
    unlock(vault);
    vault.lock();
    store->answer();
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(std::move(slow)); }), Code::notLoggedIn);
    EXPECT_EQ(vault.state(), VaultClient::State::locked);
    EXPECT_TRUE(vault.items().isEmpty());
}

TEST_F(UnlockTest, ANewEngineOverTheSameCacheStartsLockedAndUnlocksWithoutTheServer) {
    const VaultItem item = loginItem("Shop");
    putItem(token, item);
    VaultItem note(ItemType::note, "Note", newID(), QDateTime::currentDateTimeUtc());
    putItem(token, note);
    {
        // The first engine brings the two items from the server into the cache and is gone before
        // the server stops, so the second can draw on nothing but the cache.
        auto first = engine();
        unlock(*first);
        EXPECT_EQ(awaitTask(first->sync()).changed, 2);
    }
    server.stop();

    auto second = engine();
    EXPECT_EQ(second->state(), VaultClient::State::locked);
    unlock(*second);
    EXPECT_EQ(second->items().size(), 2);
    EXPECT_FALSE(second->needsSignIn());

    auto offline = engine(true);
    unlock(*offline);
    // The cache holds a login and a note; the offline engine shows the login alone, with its
    // password intact.
    ASSERT_EQ(offline->items().size(), 1); // only logins, minimised for filling
    EXPECT_EQ(offline->items()[0].login->password, item.login->password);
    EXPECT_FALSE(offline->needsSignIn());
    EXPECT_EQ(failureCode<VaultError>([&] { awaitTask(offline->sync()); }), Code::offlineOnly);
}

TEST_F(UnlockTest, BiometricSettingsFollowTheStore) {
    auto vault = engine();
    // Enabling stores the vault key, which a locked client does not have, so nothing may reach the
    // store.
    EXPECT_EQ(failureCode<VaultError>([&] { vault->enableBiometricUnlock(); }), Code::locked);
    EXPECT_FALSE(biometrics->hasKey(account.id));
    unlock(*vault);
    vault->enableBiometricUnlock();
    EXPECT_TRUE(vault->isBiometricUnlockEnabled());
    vault->lock();
    vault->disableBiometricUnlock(); // allowed while locked
    EXPECT_FALSE(biometrics->hasKey(account.id));
    EXPECT_FALSE(vault->isBiometricUnlockEnabled());
    // The key is stored without the client's knowledge; the refresh is what makes its flag catch
    // up.
    biometrics->store(keys.vaultKey, account.id);
    vault->refreshBiometricState();
    EXPECT_TRUE(vault->isBiometricUnlockEnabled());

    awaitTask(vault->refreshBiometricAvailability()); // the store is asked off the GUI thread
    EXPECT_TRUE(vault->canOfferBiometricUnlock());
    biometrics->setSimulatedAvailability(BiometricAvailability::notEnrolled(BiometricKind::touchID));
    // Connected after the first refresh, so only the change from available to notEnrolled is
    // counted.
    quiventra::test::SignalCounter changes(vault.get(), &VaultClient::biometricAvailabilityChanged);
    awaitTask(vault->refreshBiometricAvailability());
    EXPECT_FALSE(vault->canOfferBiometricUnlock());
    EXPECT_EQ(vault->biometricAvailability(), BiometricAvailability::notEnrolled(BiometricKind::touchID));
    EXPECT_EQ(changes.count, 1);
    awaitTask(vault->refreshBiometricAvailability()); // the same answer tells nobody
    EXPECT_EQ(changes.count, 1);
    // This engine is new and therefore locked as well, yet it answers offlineOnly: that check
    // comes before the one for the lock.
    EXPECT_EQ(failureCode<VaultError>([&] { engine(true)->enableBiometricUnlock(); }), Code::offlineOnly);
}
