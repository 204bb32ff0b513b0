/*
 * Runs the Secret Service keychain against a test keyring and checks the status of adding,
 * finding, reading and removing items. Two helpers turn strings into the pointer and size the
 * keychain takes, and back. Each test creates its keyring before the keychain, so the keychain is
 * destroyed first. The cases cover an open keyring, a locked one and a bus without the service.
 */
#include "QuiventraKit/security/Keychain.h"
#include "tests/support/GnomeKeyring.h"

#include <gtest/gtest.h>
#include <string>

using namespace quiventra;
using quiventra::test::GnomeKeyring;

namespace {

const std::string service = "com.example.quiventra.test";

Keychain::Status add(Keychain& keychain, const Keychain::Query& query, const std::string& secret) {
    return keychain.add(query, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
                        Keychain::Accessibility::whenUnlockedThisDeviceOnly);
}

// The bytes are copied into out inside the callback, so nothing depends on how long the keychain's
// buffer lives. If the callback does not run, the string stays empty and only the status tells
// why.
std::pair<Keychain::Status, std::string> read(Keychain& keychain, const Keychain::Query& query) {
    std::string out;
    const auto status = keychain.copyData(query, [&](const unsigned char* data, std::size_t size) {
        out.assign(reinterpret_cast<const char*>(data), size);
    });
    return {status, out};
}

class KeychainTest : public ::testing::Test {
protected:
    void SetUp() override { quiventra::test::ensureCoreApplication(); }
};

TEST_F(KeychainTest, AddsFindsReadsAndRemovesAnItem) {
    GnomeKeyring keyring;
    auto keychain = Keychain::secretService();
    const Keychain::Query query{service, "alice", std::string("group.a")};

    EXPECT_EQ(keychain->find(query, false), Keychain::itemNotFound);
    EXPECT_EQ(read(*keychain, query).first, Keychain::itemNotFound);

    // Binary data with a NUL in the middle comes back byte for byte.
    const std::string secret("k\0ey\xff", 5);
    ASSERT_EQ(add(*keychain, query, secret), Keychain::success);
    EXPECT_EQ(keychain->find(query, false), Keychain::success);
    // The secret is five bytes: k, NUL, e, y and 0xff. Comparing strings covers the length too, so
    // a copy cut at the NUL would fail.
    EXPECT_EQ(read(*keychain, query), std::make_pair(Keychain::success, secret));
    EXPECT_EQ(add(*keychain, query, "other"), Keychain::duplicateItem);

    EXPECT_EQ(keychain->remove(query), Keychain::success);
    EXPECT_EQ(keychain->find(query, false), Keychain::itemNotFound);
    EXPECT_EQ(keychain->remove(query), Keychain::itemNotFound);
}

TEST_F(KeychainTest, MatchesServiceAccountAndGroup) {
    GnomeKeyring keyring;
    auto keychain = Keychain::secretService();
    ASSERT_EQ(add(*keychain, {service, "alice", std::string("group.a")}, "in-a"), Keychain::success);
    // Must follow the add above, whose item in group.a is what this query collides with. The next
    // add names group.b, matches nothing yet and succeeds.
    ASSERT_EQ(add(*keychain, {service, "alice", std::nullopt}, "no-group"), Keychain::duplicateItem)
        << "a query without a group matches items of every group";
    ASSERT_EQ(add(*keychain, {service, "alice", std::string("group.b")}, "in-b"), Keychain::success);
    ASSERT_EQ(add(*keychain, {service, "bob", std::string("group.a")}, "bob"), Keychain::success);
    ASSERT_EQ(add(*keychain, {"other.service", "alice", std::string("group.a")}, "other"), Keychain::success);

    EXPECT_EQ(read(*keychain, {service, "alice", std::string("group.a")}).second, "in-a");
    EXPECT_EQ(read(*keychain, {service, "alice", std::string("group.b")}).second, "in-b");
    EXPECT_EQ(read(*keychain, {service, "bob", std::string("group.a")}).second, "bob");
    // With no group given, this looks through every group, so the answer means that carol has no
    // item at all.
    EXPECT_EQ(keychain->find({service, "carol", std::nullopt}, false), Keychain::itemNotFound);

    // Removing one group's item leaves the others.
    EXPECT_EQ(keychain->remove({service, "alice", std::string("group.a")}), Keychain::success);
    EXPECT_EQ(read(*keychain, {service, "alice", std::string("group.b")}).second, "in-b");
    EXPECT_EQ(read(*keychain, {"other.service", "alice", std::string("group.a")}).second, "other");
}

TEST_F(KeychainTest, LockedKeyringRefusesWithoutPrompting) {
    GnomeKeyring keyring;
    auto keychain = Keychain::secretService();
    const Keychain::Query query{service, "alice", std::nullopt};
    ASSERT_EQ(add(*keychain, query, "secret"), Keychain::success);
    // Locked only after the item is stored. From here an existing item answers
    // interactionNotAllowed to find and duplicateItem to add, while an absent one is still
    // itemNotFound, so matching works without unlocking.
    keyring.lockLogin();
    EXPECT_EQ(keychain->find(query, false), Keychain::interactionNotAllowed);
    EXPECT_EQ(add(*keychain, query, "again"), Keychain::duplicateItem);
    EXPECT_EQ(keychain->find({service, "bob", std::nullopt}, false), Keychain::itemNotFound);
}

TEST_F(KeychainTest, WithoutSecretServiceEveryCallReportsTheMissingEntitlement) {
    GnomeKeyring busOnly(false);
    auto keychain = Keychain::secretService();
    const Keychain::Query query{service, "alice", std::nullopt};
    // An empty but running keyring would answer itemNotFound to find, read and remove; the
    // different status lets a caller tell "no such item" from "no keyring".
    EXPECT_EQ(keychain->find(query, false), Keychain::missingEntitlement);
    EXPECT_EQ(read(*keychain, query).first, Keychain::missingEntitlement);
    EXPECT_EQ(add(*keychain, query, "x"), Keychain::missingEntitlement);
    EXPECT_EQ(keychain->remove(query), Keychain::missingEntitlement);
}

} // namespace
