#pragma once

#include "QuiventraKit/model/CardData.h"
#include "QuiventraKit/model/CustomField.h"
#include "QuiventraKit/model/DocumentMembers.h"
#include "QuiventraKit/model/IdentityData.h"
#include "QuiventraKit/model/ItemType.h"
#include "QuiventraKit/model/LoginData.h"
#include "QuiventraKit/model/PasswordHistoryEntry.h"
#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace quiventra {

// One vault item. Its content travels as a plaintext JSON document; id, revision and vault come
// from the server row that carries it and are not part of the document. Keys the document holds
// that this client does not know stay in `extras` (here and in every part) and are written back.
//
// Spread over VaultItem.cpp and VaultItemDocument.cpp (reading and writing its plaintext document).
struct VaultItem {
    QString id;
    std::optional<qint64> revision; // nothing until stored on the server
    ItemType type;
    QString name;
    QString notes;
    bool favorite = false;
    std::optional<QString> folderId;
    QString vaultId = Vault::defaultID();
    std::optional<LoginData> login;
    std::optional<CardData> card;
    std::optional<IdentityData> identity;
    QList<CustomField> fields;
    QList<PasswordHistoryEntry> passwordHistory; // oldest first
    QString createdAt;                           // timestamp text
    QString updatedAt;                           // timestamp text
    JSONObject extras;

    VaultItem() = default;
    // A new item with the empty part of its own kind and both timestamps at `now`.
    VaultItem(ItemType type, QString name, QString id, const QDateTime& now);
    VaultItem(const VaultItem&) = default;
    VaultItem(VaultItem&&) noexcept = default;
    // What an assignment replaces goes as the destructor lets it go.
    VaultItem& operator=(const VaultItem& other);
    VaultItem& operator=(VaultItem&& other) noexcept;
    // Lets go of every text of the item and its parts (extras included) through Wipe::release, so a
    // decrypted text is zeroed by whichever copy of the item holds it last.
    ~VaultItem();
    // Zeroes the content texts in place for every holder (Wipe::inPlace): all but the ids (item,
    // vault and folder, which other parts use as keys) and the timestamps. For the decrypted model as
    // the vault locks, when every copy of it goes.
    void zeroContentInPlace() const noexcept;

    // Reads a plaintext document. Throws JSONCodingError (invalidJSON, notAnObject); missing keys
    // and values of the wrong kind take their defaults.
    static VaultItem fromPlaintext(const QString& id, std::optional<qint64> revision,
                                   QByteArrayView plaintext);
    // Its own document keys, with the kinds of parts it holds, in the order they are written.
    using DocumentMember =
        DocumentMembers::Member<VaultItem, std::optional<LoginData>, std::optional<CardData>,
                                std::optional<IdentityData>, QList<CustomField>, QList<PasswordHistoryEntry>>;
    static std::span<const DocumentMember> documentMembers();
    // The item of a parsed document: the reading fromPlaintext leaves to it every document that is
    // not as plain as this program writes it.
    static VaultItem fromJSON(const QString& id, std::optional<qint64> revision, JSONObject json);
    // The compact document: own keys in a fixed order, then the kept unknown keys. In one buffer of
    // its size (JSONValue::serializedSecret), for the caller to zero once sealed.
    QByteArray plaintextJSON() const;
    JSONObject json() const;

    // Gives a login, card or identity item the empty part of its kind when it has none.
    void ensureTypeData();
    // The copy kept for filling in offline-only mode: only login items, only what filling needs.
    std::optional<VaultItem> minimizedForFilling() const;
    // The one-line summary under the name in lists.
    QString subtitle() const;

    // Every field; custom fields without their ids, extras without regard to key order.
    bool operator==(const VaultItem& other) const;
};

} // namespace quiventra
