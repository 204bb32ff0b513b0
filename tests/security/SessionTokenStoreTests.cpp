/*
 * Checks that session tokens are kept per account in the app's private keychain group, and that
 * copies in the older shared group are removed but never handed out. The keyring tests plant items
 * directly through the secret service, run the store, then look in the keyring again, because a
 * load alone cannot tell an ignored copy from a deleted one. The remaining tests cover reading the
 * group from the bundle, a missing secret service, and the in-memory and unavailable stores.
 */
#include "QuiventraKit/security/KeychainSessionTokenStore.h"
#include "QuiventraKit/security/MemorySessionTokenStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/GnomeKeyring.h"

#include <gtest/gtest.h>

using namespace quiventra;
using quiventra::test::awaitTask;
using quiventra::test::GnomeKeyring;

namespace {

const QString sharedGroup = "team.shared";
const QString privateGroup = "team.private";
// Names only the shared group, which is how the store learns where old copies lie; the private
// group is passed to its constructor.
const InfoDictionary mainBundle(QVariantMap{{"QuiventraKeychainAccessGroup", sharedGroup}});

// A token written straight into the keyring, as an earlier build kept it.
void putToken(const QString& group, const QString& account, const QByteArray& bytes) {
    // The service has to equal the store's defaultService. Otherwise the store would look past the
    // planted items, and the tests that expect load to find nothing would pass for the wrong
    // reason.
    const Keychain::Query query{"com.morvanex.quiventra.session", account.toStdString(), group.toStdString()};
    ASSERT_EQ(Keychain::secretService()->add(query, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                             std::size_t(bytes.size()),
                                             Keychain::Accessibility::afterFirstUnlockThisDeviceOnly),
              Keychain::success);
}

bool hasToken(const QString& group, const QString& account) {
    const Keychain::Query query{"com.morvanex.quiventra.session", account.toStdString(), group.toStdString()};
    // Any status but success counts as absent, so a failing keyring also reads as no token.
    return Keychain::secretService()->find(query, false) == Keychain::success;
}

TEST(KeychainSessionTokenStoreTest, PrivateGroupFromBundle) {
    const auto group = [](QVariant value) {
        QVariantMap info;
        // A default QVariant is invalid and leaves the entry out altogether, which keeps a missing
        // entry apart from an empty string.
        if (value.isValid())
            info.insert("QuiventraPrivateKeychainAccessGroup", value);
        return KeychainSessionTokenStore::privateAccessGroupFromBundle(InfoDictionary(info));
    };
    EXPECT_EQ(group(QVariant()), std::nullopt);
    EXPECT_EQ(group(QString()), std::nullopt);
    EXPECT_EQ(group(QString("   ")), std::nullopt);
    // Refused although QVariant would convert it to the text "true": only real strings name a
    // group.
    EXPECT_EQ(group(QVariant(true)), std::nullopt);
    EXPECT_EQ(group(QString(" team.private\t")), QString("team.private"));
}

class KeychainSessionTokenStoreKeyringTest : public ::testing::Test {
protected:
    // Declared before the store, so the keyring is up before the store is built and goes away
    // after it.
    GnomeKeyring keyring;
    KeychainSessionTokenStore store{KeychainSessionTokenStore::defaultService, privateGroup,
                                    Keychain::secretService(), mainBundle};
};

TEST_F(KeychainSessionTokenStoreKeyringTest, SavesReplacesLoadsAndRemovesPerAccount) {
    EXPECT_EQ(awaitTask(store.load("alice")), std::nullopt);
    EXPECT_TRUE(awaitTask(store.save("first", "alice")));
    EXPECT_TRUE(awaitTask(store.save("sëcond", "alice")));
    EXPECT_TRUE(awaitTask(store.save("bobs", "bob")));
    EXPECT_EQ(awaitTask(store.load("alice")), QString("sëcond"));
    EXPECT_EQ(awaitTask(store.load("bob")), QString("bobs"));

    awaitTask(store.remove("alice"));
    EXPECT_EQ(awaitTask(store.load("alice")), std::nullopt);
    EXPECT_EQ(awaitTask(store.load("bob")), QString("bobs"));
    EXPECT_TRUE(awaitTask(store.save("", "carol")));
    // An empty token is still a token and comes back as an empty string, unlike the nullopt of a
    // missing one.
    EXPECT_EQ(awaitTask(store.load("carol")), QString(""));
}

TEST_F(KeychainSessionTokenStoreKeyringTest, InvalidUtf8LoadsAsNothing) {
    // The byte ff never occurs in UTF-8, so the item exists but holds no text; load gives nothing
    // rather than replacement characters.
    putToken(privateGroup, "alice", QByteArray("\xff\xfe"));
    EXPECT_EQ(awaitTask(store.load("alice")), std::nullopt);
}

TEST_F(KeychainSessionTokenStoreKeyringTest, SharedGroupTokenIsNeverReadAndGoesOnSaveOrRemove) {
    putToken(sharedGroup, "alice", "legacy");
    EXPECT_EQ(awaitTask(store.load("alice")), std::nullopt);
    EXPECT_TRUE(awaitTask(store.save("fresh", "alice")));
    EXPECT_FALSE(hasToken(sharedGroup, "alice"));
    EXPECT_EQ(awaitTask(store.load("alice")), QString("fresh"));

    putToken(sharedGroup, "bob", "legacy");
    awaitTask(store.remove("bob"));
    EXPECT_FALSE(hasToken(sharedGroup, "bob"));
}

TEST_F(KeychainSessionTokenStoreKeyringTest, PrivateGroupEqualToTheSharedOneIsUsedAsIs) {
    // Here the place to save and the place to clear are the same group. Clearing it as usual would
    // delete the token just saved.
    KeychainSessionTokenStore same(KeychainSessionTokenStore::defaultService, sharedGroup,
                                   Keychain::secretService(), mainBundle);
    ASSERT_TRUE(awaitTask(same.save("kept", "alice")));
    EXPECT_EQ(awaitTask(same.load("alice")), QString("kept")) << "its own item is not taken for a legacy one";
    ASSERT_TRUE(awaitTask(same.save("again", "alice")));
    EXPECT_EQ(awaitTask(same.load("alice")), QString("again"));
}

TEST_F(KeychainSessionTokenStoreKeyringTest, WithoutPrivateGroupOnlyTheSharedCopyIsTouched) {
    KeychainSessionTokenStore off(KeychainSessionTokenStore::defaultService, std::nullopt,
                                  Keychain::secretService(), mainBundle);
    putToken(privateGroup, "alice", "private");
    putToken(sharedGroup, "alice", "legacy");
    EXPECT_EQ(awaitTask(off.load("alice")), std::nullopt);
    // The save is refused for want of a private group, yet it still clears the shared copy. The
    // private item survives, as this store was given no group that leads to it.
    EXPECT_FALSE(awaitTask(off.save("new", "alice")));
    EXPECT_FALSE(hasToken(sharedGroup, "alice"));
    EXPECT_TRUE(hasToken(privateGroup, "alice"));

    // Planted again because the refused save removed it; remove must clear it by itself.
    putToken(sharedGroup, "alice", "legacy");
    awaitTask(off.remove("alice"));
    EXPECT_FALSE(hasToken(sharedGroup, "alice"));
    EXPECT_TRUE(hasToken(privateGroup, "alice"));
}

TEST(KeychainSessionTokenStoreNoServiceTest, RefusesQuietly) {
    GnomeKeyring busOnly(false);
    KeychainSessionTokenStore store(KeychainSessionTokenStore::defaultService, privateGroup,
                                    Keychain::secretService(), mainBundle);
    EXPECT_FALSE(awaitTask(store.save("token", "alice")));
    EXPECT_EQ(awaitTask(store.load("alice")), std::nullopt);
    // There is no result to compare; the call only has to finish without throwing.
    awaitTask(store.remove("alice"));
}

TEST(MemorySessionTokenStoreTest, KeepsTokensPerAccount) {
    MemorySessionTokenStore store;
    EXPECT_TRUE(awaitTask(store.save("", "alice")));
    EXPECT_EQ(awaitTask(store.load("alice")), QString(""));
    EXPECT_TRUE(awaitTask(store.save("t2", "alice")));
    EXPECT_TRUE(awaitTask(store.save("b", "bob")));
    EXPECT_EQ(awaitTask(store.load("alice")), QString("t2"));
    awaitTask(store.remove("alice"));
    EXPECT_EQ(awaitTask(store.load("alice")), std::nullopt);
    EXPECT_EQ(awaitTask(store.load("bob")), QString("b"));
}

TEST(UnavailableSessionTokenStoreTest, KeepsNothing) {
    UnavailableSessionTokenStore store;
    EXPECT_FALSE(awaitTask(store.save("token", "alice")));
    EXPECT_EQ(awaitTask(store.load("alice")), std::nullopt);
    awaitTask(store.remove("alice"));
}

} // namespace
