/*
 * Builds, stores and opens the writes that wait for the server. The factories fill the fields
 * their kind needs, toJSON and fromJSON carry them through storage, and fromJSON refuses a write
 * too incomplete to send. The open functions decrypt the sealed row with a key the caller passes
 * in, so no unsealed key is ever a field of the write.
 */
#include "QuiventraKit/engine/held/HeldWrite.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/VaultCrypto.h"

#include <array>
#include <utility>

namespace quiventra {

namespace {

// Read in both directions, by kindNamed and nameOf. The texts are the stored form: after renaming
// one, a write stored under the old name is refused as unknown. A new kind needs an entry here,
// and the array size raised, or nameOf would store it as "item".
constexpr std::array<std::pair<HeldWrite::Kind, const char*>, 7> kindNames = {{
    {HeldWrite::Kind::item, "item"},
    {HeldWrite::Kind::folder, "folder"},
    {HeldWrite::Kind::vault, "vault"},
    {HeldWrite::Kind::move, "move"},
    {HeldWrite::Kind::itemDeletion, "itemDeletion"},
    {HeldWrite::Kind::folderDeletion, "folderDeletion"},
    {HeldWrite::Kind::vaultDeletion, "vaultDeletion"},
}};

HeldWrite::Kind kindNamed(const QString& name) {
    for (const auto& [kind, text] : kindNames) {
        if (name == QLatin1StringView(text))
            return kind;
    }
    throw WireDecodingError("unknown kind of held write: " + name);
}

const char* nameOf(HeldWrite::Kind kind) {
    for (const auto& [each, text] : kindNames) {
        if (each == kind)
            return text;
    }
    return "item";
}

} // namespace

HeldWrite HeldWrite::itemSave(const VaultItem& stamped, const QString& envelope) {
    return {.kind = Kind::item,
            .id = stamped.id,
            .vaultId = Vault::fieldFor(stamped.vaultId),
            .data = envelope.toUtf8(),
            .updatedAt = stamped.updatedAt.toUtf8(),
            .baseRevision = stamped.revision};
}

HeldWrite HeldWrite::move(const QString& itemID, const QString& toVault, qint64 sourceRevision) {
    HeldWrite write;
    write.kind = Kind::move;
    write.id = itemID;
    // Kept as given, not passed through Vault::fieldFor: a move into the default vault must still
    // name its target, since fromJSON takes a move without one as incomplete.
    write.vaultId = toVault;
    write.baseRevision = sourceRevision;
    return write;
}

HeldWrite HeldWrite::deletion(Kind kind, const QString& id, std::optional<qint64> baseRevision) {
    HeldWrite write;
    write.kind = kind;
    write.id = id;
    write.baseRevision = baseRevision;
    return write;
}

HeldWrite HeldWrite::sendingBack(Kind kind, const Row& row, std::optional<qint64> serverRevision) {
    HeldWrite write;
    write.kind = kind;
    write.id = row.id;
    write.vaultId = row.vaultId;
    write.data = row.data;
    write.protectedKey = row.protectedKey;
    write.updatedAt = row.updatedAt;
    // The server's revision, not the cached row's own: the write goes over what the server holds
    // now, and none makes it a new row there.
    write.baseRevision = serverRevision;
    write.sentBack = true;
    return write;
}

bool HeldWrite::sendsRow() const {
    return kind == Kind::item || kind == Kind::folder || kind == Kind::vault;
}

// Row kinds map to themselves, the others to the row they act on, so both a move and an
// itemDeletion give item.
HeldWrite::Kind HeldWrite::subjectOf(Kind kind) {
    switch (kind) {
    case Kind::folderDeletion:
        return Kind::folder;
    case Kind::vaultDeletion:
        return Kind::vault;
    case Kind::move:
    case Kind::itemDeletion:
        return Kind::item;
    case Kind::item:
    case Kind::folder:
    case Kind::vault:
        break;
    }
    return kind;
}

QString HeldWrite::vaultID() const {
    return vaultId.value_or(Vault::defaultID());
}

VaultItem HeldWrite::openItem(const SecretBytes& key) const {
    // The label takes the optional field itself, not vaultID(): the row was sealed under id and
    // vaultId, and opens only under the same label. A write without data is opened as empty bytes,
    // which fails like a damaged row.
    const SecretBytes plaintext =
        VaultCrypto::open(key, data.value_or(QByteArray()), AD::item(id, vaultId), SecretBytes::Memory::heap);
    VaultItem item = VaultItem::fromPlaintext(id, baseRevision, plaintext.view());
    item.vaultId = vaultID(); // the row's, as for every item read
    return item;
}

VaultFolder HeldWrite::openFolder(const SecretBytes& key) const {
    const SecretBytes plaintext = VaultCrypto::open(key, data.value_or(QByteArray()), AD::folder(id, vaultId),
                                                    SecretBytes::Memory::heap);
    VaultFolder folder = VaultFolder::fromPlaintext(id, baseRevision, plaintext.view());
    // The plaintext's own idea of its vault is overruled by the write's, with "default" filled in
    // when the field is empty.
    folder.vaultId = vaultID();
    return folder;
}

Vault HeldWrite::openVault(const SecretBytes& accountKey) const {
    // The vault's document has a label of its own, vaultMeta, and the account key opens it;
    // protectedKey is not touched here.
    const SecretBytes plaintext = VaultCrypto::open(accountKey, data.value_or(QByteArray()),
                                                    AD::vaultMeta(id), SecretBytes::Memory::heap);
    return Vault::fromPlaintext(id, baseRevision, plaintext.view());
}

HeldWrite HeldWrite::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    HeldWrite write;
    write.kind = kindNamed(Wire::requiredText(o, "kind"));
    write.id = Wire::requiredText(o, "id");
    const std::optional<QString> vault = Wire::optionalText(o, "vaultId");
    write.vaultId = write.kind == Kind::move ? vault : Vault::fieldFor(vault); // a target may be "default"
    write.data = Wire::optionalUtf8(o, "data");
    write.protectedKey = Wire::optionalUtf8(o, "protectedKey");
    write.updatedAt = Wire::optionalUtf8(o, "updatedAt").value_or(QByteArray());
    write.baseRevision = Wire::optionalInteger(o, "baseRevision");
    write.sentBack = Wire::flagOr(o, "sentBack", false);
    // What sending it needs: the row (with its key for a vault), a move's target, or the revision an
    // item's deletion was made at.
    bool complete = true;
    switch (write.kind) {
    case Kind::item:
    case Kind::folder:
    case Kind::vault:
        // Presence is all that is checked; whether the bytes open shows only in the open
        // functions. A vault with data but no protectedKey is refused, while an item with the same
        // fields passes.
        complete = write.data && (write.kind != Kind::vault || write.protectedKey);
        break;
    case Kind::move:
        complete = write.vaultId.has_value();
        break;
    case Kind::itemDeletion:
        complete = write.baseRevision.has_value();
        break;
    // Both can be sent with the id alone, so a missing baseRevision is accepted here, unlike for
    // an itemDeletion.
    case Kind::folderDeletion:
    case Kind::vaultDeletion:
        break;
    }
    if (!complete)
        throw WireDecodingError("incomplete held write");
    return write;
}

JSONValue HeldWrite::toJSON() const {
    WireWriter writer;
    writer.text("kind", QString::fromLatin1(nameOf(kind)));
    writer.text("id", id);
    if (vaultId)
        writer.text("vaultId", *vaultId);
    if (data)
        writer.utf8("data", *data);
    if (protectedKey)
        writer.utf8("protectedKey", *protectedKey);
    // An empty time and a false sentBack are left out, and fromJSON fills in the same values for
    // missing fields, so a write read back compares equal.
    if (!updatedAt.isEmpty())
        writer.utf8("updatedAt", updatedAt);
    if (baseRevision)
        writer.integer("baseRevision", *baseRevision);
    if (sentBack)
        writer.flag("sentBack", true);
    return writer.value();
}

} // namespace quiventra
