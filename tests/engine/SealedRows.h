/*
 * Turns plain items, folders and vaults into Row values, sealing their JSON under a key the caller
 * passes. Each seal also takes an AD value made from the row's id, and for items and folders from
 * their vault as well. Nothing is kept between calls, so the caller must keep ids, keys and
 * revisions consistent across the rows it builds.
 */
#pragma once

#include "QuiventraKit/api/Row.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/crypto/VaultCrypto.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultFolder.h"
#include "QuiventraKit/model/VaultItem.h"
#include "tests/support/TestKeys.h"

#include <QDateTime>
#include <QUuid>

// Rows sealed the way the engine writes them, for building caches and server rows in tests.
namespace quiventra::test {

inline QString newID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

// A login item document with `updatedAt` as given.
inline VaultItem loginItem(const QString& name, const QString& updatedAt = "2024-01-01T00:00:00.000Z") {
    VaultItem item(ItemType::login, name, newID(), QDateTime::fromString(updatedAt, Qt::ISODateWithMs));
    item.login = LoginData("user", "secret-" + name);
    // Set after construction, so the text stays exactly as passed, whatever the constructor made
    // of the parsed date.
    item.updatedAt = updatedAt;
    return item;
}

// The main vault is written as no vault at all: "default" gives nullopt, while another id such as
// "v1" is kept as it is.
inline std::optional<QString> vaultField(const QString& vaultID) {
    return vaultID == u"default" ? std::nullopt : std::optional<QString>(vaultID);
}

inline Row itemRow(const VaultItem& item, const SecretBytes& key, qint64 revision,
                   const QString& vaultID = "default") {
    // One value feeds both the AD and the row's vault field, so the two cannot disagree. The
    // vaultID and revision arguments decide here; item.vaultId and item.revision are not read.
    const std::optional<QString> vault = vaultField(vaultID);
    return Row{item.id,     revision,
               false,       VaultCrypto::seal(key, item.plaintextJSON(), AD::item(item.id, vault)).toUtf8(),
               "",          vault,
               std::nullopt};
}

inline Row folderRow(const QString& id, const QString& name, const SecretBytes& key, qint64 revision,
                     const QString& vaultID = "default") {
    const std::optional<QString> vault = vaultField(vaultID);
    const VaultFolder folder(name, id);
    return Row{id,          revision,
               false,       VaultCrypto::seal(key, folder.plaintextJSON(), AD::folder(id, vault)).toUtf8(),
               "",          vault,
               std::nullopt};
}

// A vault row whose own key `vaultKey` is sealed under the account key.
inline Row vaultRow(const QString& id, const QString& name, const SecretBytes& accountKey,
                    const SecretBytes& vaultKey, qint64 revision) {
    const Vault vault(id, revision, name);
    // Both seals use the account key but different AD values: vaultMeta for the JSON, vault for
    // the key in the last field.
    return Row{id,
               revision,
               false,
               VaultCrypto::seal(accountKey, vault.plaintextJSON(), AD::vaultMeta(id)).toUtf8(),
               "",
               std::nullopt,
               VaultCrypto::seal(accountKey, vaultKey.view(), AD::vault(id)).toUtf8()};
}

// Carries no sealed text and no key. Here vaultId goes in unmapped, so leave it out for the main
// vault instead of passing "default".
inline Row tombstone(const QString& id, qint64 revision, std::optional<QString> vaultId = std::nullopt) {
    return Row{id, revision, true, std::nullopt, "", std::move(vaultId), std::nullopt};
}

} // namespace quiventra::test
