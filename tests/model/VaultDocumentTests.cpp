/*
 * Covers how vaults and folders are read from their plaintext JSON, written back and compared. The
 * id and revision are passed beside the document, which supplies the name; its other keys go into
 * extras and come out again on writing, so data the model does not know survives a round trip.
 * Text that is not a JSON object throws a JSONCodingError.
 */
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/json/JSONCodingError.h"

#include <gtest/gtest.h>

using namespace quiventra;

TEST(VaultDocument, WritesTheNameThenTheUnknownKeysInOrder) {
    const Vault vault = Vault::fromPlaintext("v1", 3, R"({"zz":1,"name":"Work","color":"blue"})");
    EXPECT_EQ(vault.name, QStringLiteral("Work"));
    EXPECT_EQ(vault.revision, 3);
    // The input order zz, name, color becomes name, color, zz: the name leads and the extras
    // follow sorted by key.
    EXPECT_EQ(vault.plaintextJSON(), QByteArray(R"({"name":"Work","color":"blue","zz":1})"));

    EXPECT_EQ(Vault::fromPlaintext("v", {}, "{}").plaintextJSON(), QByteArray(R"({"name":""})"));
    // A name of the wrong type reads as empty and is dropped, not kept as an extra.
    const Vault numbered = Vault::fromPlaintext("v", {}, R"({"name":5})");
    EXPECT_TRUE(numbered.name.isEmpty());
    EXPECT_TRUE(numbered.extras.isEmpty());

    Vault shadowed("v", {}, "Real");
    // An extra that is itself called name must not be written, or the object would hold that key
    // twice.
    shadowed.extras = JSONObject{{"name", "Shadow"}, {"a", true}};
    EXPECT_EQ(shadowed.plaintextJSON(), QByteArray(R"({"name":"Real","a":true})"));
}

TEST(VaultDocument, FoldersKeepAVaultIdKeyAsAnExtra) {
    const VaultFolder folder =
        VaultFolder::fromPlaintext("f1", 9, R"({"vaultId":"elsewhere","name":"Bills"})");
    // The document's vaultId does not move the folder to that vault; it is carried along as an
    // unknown key.
    EXPECT_EQ(folder.vaultId, QStringLiteral("default"));
    EXPECT_EQ(folder.revision, 9);
    EXPECT_EQ(folder.plaintextJSON(), QByteArray(R"({"name":"Bills","vaultId":"elsewhere"})"));

    const VaultFolder fresh("New", "f2");
    EXPECT_EQ(fresh.revision, std::nullopt);
    EXPECT_EQ(fresh.vaultId, QStringLiteral("default"));
    EXPECT_EQ(fresh.plaintextJSON(), QByteArray(R"({"name":"New"})"));
}

TEST(VaultDocument, ReadersRejectTextThatIsNotAJSONObject) {
    const std::pair<const char*, JSONCodingError::Code> cases[] = {
        {"name", JSONCodingError::Code::invalidJSON},
        {"", JSONCodingError::Code::invalidJSON},
        {"[]", JSONCodingError::Code::notAnObject},
        {"3", JSONCodingError::Code::notAnObject},
    };
    for (const auto& [document, code] : cases) {
        // The inner catch checks the code and throws again, because EXPECT_THROW passes only if
        // the exception leaves the statement.
        EXPECT_THROW(
            try { Vault::fromPlaintext("v", {}, document); } catch (const JSONCodingError& error) {
                EXPECT_EQ(error.code(), code);
                throw;
            },
            JSONCodingError)
            << document;
        EXPECT_THROW(VaultFolder::fromPlaintext("f", {}, document), JSONCodingError) << document;
    }
}

TEST(Vault, DefaultVaultAndEquality) {
    const Vault& defaultVault = Vault::defaultVault();
    EXPECT_EQ(defaultVault.id, QStringLiteral("default"));
    EXPECT_EQ(defaultVault.name, QStringLiteral("Default"));
    EXPECT_EQ(defaultVault.revision, 0);
    EXPECT_TRUE(defaultVault.isDefault());
    EXPECT_EQ(&defaultVault, &Vault::defaultVault());
    // No revision is not the same as revision 0, so these two differ although id and name agree.
    EXPECT_NE(defaultVault, Vault("default", {}, "Default"));
    EXPECT_EQ(defaultVault, Vault(Vault::defaultID(), 0, "Default"));
    EXPECT_FALSE(Vault("Default", 0, "").isDefault());

    // The names differ in code units, a composed é against an e with a combining accent, yet count
    // as equal; so do extras set in another order.
    Vault a("v", 1, QStringLiteral("Caf\u00e9")), b("v", 1, QStringLiteral("Cafe\u0301"));
    a.extras = JSONObject{{"x", 1}, {"y", 2}};
    b.extras = JSONObject{{"y", 2}, {"x", 1}};
    EXPECT_EQ(a, b);
    b.extras.set("y", 3);
    EXPECT_NE(a, b);

    // A folder takes its name before its id, the reverse of Vault's order.
    VaultFolder f("n", "f"), g("n", "f");
    g.vaultId = "other";
    EXPECT_NE(f, g);
}
