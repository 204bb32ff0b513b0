/*
 * Tests how a key or master password is checked against what a device has stored, and how long
 * requests wait after the server asks for a pause. The key tests build a small cache or account by
 * sealing values with known keys, then try the right key, a wrong one, and values bound to another
 * id or account. The backoff test runs on a manual clock, so its waiting times are exact and
 * nothing sleeps.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/Base64URL.h"
#include "QuiventraKit/engine/RequestBackoff.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/account/KeyChecks.h"
#include "tests/crypto/CryptoTestSupport.h"
#include "tests/support/FailureCode.h"
#include "tests/support/ManualClock.h"
#include "tests/support/TestKeys.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace quiventra;

using quiventra::test::keyOf;

namespace {

// The account id matters: sealed sessions are tied to it, and the tests below use "acc-1" as the
// matching one.
CachedVault emptyCache() {
    Account account;
    account.id = "acc-1";
    return CachedVault("https://vault.example.com", account);
}

// Keeps a missing text missing and does not turn it into an empty one, so a row without data stays
// different from a row with empty data.
std::optional<QByteArray> utf8(const std::optional<QString>& text) {
    return text ? std::optional(text->toUtf8()) : std::nullopt;
}

Row row(const QString& id, std::optional<QString> data, std::optional<QString> vaultId = std::nullopt,
        std::optional<QString> protectedKey = std::nullopt) {
    return Row{id, 1, false, utf8(data), "", std::move(vaultId), utf8(protectedKey)};
}

} // namespace

TEST(KeyChecks, AKeyIsTestedOnTheFirstSealedValueTheCacheHolds) {
    const SecretBytes key = keyOf('k');
    const SecretBytes wrong = keyOf('w');
    // Sealed for the id "i1" through the associated data, so the same envelope stored under
    // another id must not open.
    const QString itemEnvelope = VaultCrypto::seal(key, "{}", AD::item(u"i1"));

    struct Case {
        const char* what;
        std::function<void(CachedVault&)> fill;
        bool opensWithKey;
        bool opensWithWrongKey;
    };
    // With nothing to test on, any key passes; that is why the first two cases expect true even
    // for the wrong key.
    const Case cases[] = {
        {"nothing sealed", [](CachedVault&) {}, true, true},
        {"rows of other vaults cannot test the account key",
         [&](CachedVault& c) { c.items.insert("i1", row("i1", itemEnvelope, "vault-2")); }, true, true},
        {"a default-vault item", [&](CachedVault& c) { c.items.insert("i1", row("i1", itemEnvelope)); }, true,
         false},
        {"a default-vault item that names its vault",
         [&](CachedVault& c) { c.items.insert("i1", row("i1", itemEnvelope, "default")); }, true, false},
        {"a default-vault folder",
         [&](CachedVault& c) {
             c.folders.insert("f1", row("f1", VaultCrypto::seal(key, "{}", AD::folder(u"f1"))));
         },
         true, false},
        {"a vault row's protected key",
         [&](CachedVault& c) {
             c.vaults.insert(
                 "v2", row("v2", std::nullopt, std::nullopt, VaultCrypto::seal(key, "k", AD::vault(u"v2"))));
         },
         true, false},
        {"the sealed session decides before the rows",
         [&](CachedVault& c) {
             c.sealedSession = KeyChecks::sealSession("tok", key, "acc-1");
             // Sealed with the wrong key on purpose. If the rows were asked first, both expected
             // results would be the other way round.
             c.items.insert("i1", row("i1", VaultCrypto::seal(wrong, "{}", AD::item(u"i1"))));
         },
         true, false},
        {"a session sealed for another account does not open",
         [&](CachedVault& c) { c.sealedSession = KeyChecks::sealSession("tok", key, "acc-2"); }, false,
         false},
        {"an item sealed under another id does not open",
         [&](CachedVault& c) { c.items.insert("i2", row("i2", itemEnvelope)); }, false, false},
    };
    for (const Case& c : cases) {
        // Each case starts from a new cache, so a value left by one case cannot decide the next.
        CachedVault cache = emptyCache();
        c.fill(cache);
        EXPECT_EQ(KeyChecks::keyOpensVault(key, cache), c.opensWithKey) << c.what;
        EXPECT_EQ(KeyChecks::keyOpensVault(wrong, cache), c.opensWithWrongKey) << c.what;
    }
}

TEST(KeyChecks, ASealedSessionOpensOnlyWithItsKeyAndAccount) {
    const SecretBytes key = keyOf('k');
    const QString first = KeyChecks::sealSession("token-1", key, "acc-1");
    const QString second = KeyChecks::sealSession("token-1", key, "acc-1");
    // Sealing the same token twice gives different texts, so sealed sessions can be compared only
    // after opening them.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains("token-1"));
    EXPECT_EQ(KeyChecks::openSession(first, key, "acc-1"), QString("token-1"));
    EXPECT_EQ(KeyChecks::openSession(second, key, "acc-1"), QString("token-1"));
    EXPECT_EQ(KeyChecks::openSession(first, key, "acc-2"), std::nullopt);
    EXPECT_EQ(KeyChecks::openSession(first, keyOf('w'), "acc-1"), std::nullopt);
    // Malformed text gives nullopt like a wrong key does, not an exception.
    EXPECT_EQ(KeyChecks::openSession("v1.garbage", key, "acc-1"), std::nullopt);
}

TEST(KeyChecks, DeriveAndProveTheMasterPassword) {
    // QCoreApplication keeps a reference to argc, so the variable has to live as long as the
    // application object.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    const SecretBytes vaultKey = keyOf('v');
    Account account = emptyCache().account;
    account.kdf = {"argon2id13", 3, 67108864};
    account.salt = Base64URL::encode(QByteArray(16, 's'));
    {
        const VaultCrypto::Subkeys keys = awaitTask(KeyChecks::derive("correct horse", account));
        // Sealing the vault key with the derived key makes this the account of "correct horse".
        // Without it there would be nothing to prove a password against.
        account.protectedVaultKey = VaultCrypto::seal(keys.kek, vaultKey.view(), AD::vaultKey);
        // Derives the keys again from the password, and returns them only after the protected key
        // has opened to the expected vault key.
        const VaultCrypto::Subkeys proven =
            awaitTask(KeyChecks::verifiedKeys("correct horse", account, vaultKey.clone()));
        EXPECT_EQ(toByteArray(proven.authKey), toByteArray(keys.authKey));
        EXPECT_EQ(toByteArray(proven.kek), toByteArray(keys.kek));
    }
    // Captures the account by reference, so it checks against the protected key set above. The
    // expected key is cloned for each call because the call takes it over.
    const auto verify = [&](const QString& password, const SecretBytes& expected) {
        return test::failureCode<VaultError>(
            [&] { awaitTask(KeyChecks::verifiedKeys(password, account, expected.clone())); });
    };
    EXPECT_EQ(verify("", vaultKey), VaultError::Code::emptyPassword);
    EXPECT_EQ(verify("wrong horse", vaultKey), VaultError::Code::wrongPassword);
    // The password opens the protected key, but not to the key held in memory.
    EXPECT_EQ(verify("correct horse", keyOf('x')), VaultError::Code::wrongPassword);

    // The second salt is 16 bytes' worth of UTF-8, with "é" in place of two digits.
    for (const QString& salt :
         {QStringLiteral("not base64!"), QStringLiteral("c2Fs\u00e9NhbHRzYWx0c2FsdA")}) {
        account.salt = salt;
        // A bad salt is reported as a CryptoError, apart from the VaultError codes used for a
        // wrong or empty password.
        EXPECT_EQ(failureOf([&] { awaitTask(KeyChecks::derive("pw", account)); }),
                  CryptoError::Code::invalidSalt);
    }
}

TEST(RequestBackoff, HoldsBackOneScopeUntilItsTimeHasPassed) {
    test::ManualClock time{QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, QTimeZone::utc())};
    RequestBackoff backoff(time.clock());
    // Turns the exception from respect() into a value, with nullopt meaning that the request may
    // go out.
    const auto failure = [&](RequestScope scope, bool offline = false) -> std::optional<VaultError> {
        try {
            backoff.respect(scope, offline);
            return std::nullopt;
        } catch (const VaultError& error) {
            return error;
        }
    };

    backoff.note(APIError(429, "rate_limited", "", std::nullopt, false, 30), RequestScope::read);
    time.now = time.now.addMSecs(12'500);
    // Of the 30 seconds, 12.5 have passed, so 17.5 are left.
    EXPECT_EQ(failure(RequestScope::read), VaultError::rateLimited(17.5));
    // Reads and writes wait separately, so a pause for reads does not hold up a save.
    EXPECT_EQ(failure(RequestScope::write), std::nullopt);
    // Being offline is reported ahead of the pause that is still running.
    EXPECT_EQ(failure(RequestScope::read, true), VaultError(VaultError::Code::offlineOnly));

    // A later reply replaces the entry, even with an earlier time.
    backoff.note(APIError(503, "internal", "", std::nullopt, false, 2), RequestScope::read);
    // The new two seconds count from now and replace the 17.5 that were left; the longer wait is
    // not kept.
    EXPECT_EQ(failure(RequestScope::read), VaultError::rateLimited(2));
    time.now = time.now.addSecs(2);
    // The pause is over at the very moment its time is reached, not just after it.
    EXPECT_EQ(failure(RequestScope::read), std::nullopt);
    EXPECT_FALSE(backoff.isBackedOff(RequestScope::read));

    // Replies that record nothing.
    const APIError ignored[] = {
        APIError(503, "internal", ""),
        APIError(429, "rate_limited", "", std::nullopt, false, 0),
        APIError(500, "internal", "", std::nullopt, false, 30),
        APIError(409, "conflict", "", std::nullopt, false, 30),
    };
    for (const APIError& error : ignored) {
        backoff.note(error, RequestScope::write);
        EXPECT_FALSE(backoff.isBackedOff(RequestScope::write)) << error.status();
    }
    // The code "rate_limited" is enough by itself, whatever the status, just as the 503 above
    // counted without that code.
    backoff.note(APIError(400, "rate_limited", "", std::nullopt, false, 5), RequestScope::write);
    EXPECT_TRUE(backoff.isBackedOff(RequestScope::write));
}
