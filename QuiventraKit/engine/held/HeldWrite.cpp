#include "QuiventraKit/engine/held/HeldWrite.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"
#include "QuiventraKit/crypto/AD.h"
#include "QuiventraKit/crypto/VaultCrypto.h"

#include <array>
#include <utility>

namespace quiventra {

namespace {

constexpr std::array<std::pair<HeldWrite::Kind, const char*>, 4> kindNames = {{
    {HeldWrite::Kind::item, "item"},
    {HeldWrite::Kind::folder, "folder"},
    {HeldWrite::Kind::vault, "vault"},
    {HeldWrite::Kind::move, "move"},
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

HeldWrite HeldWrite::move(const QString& itemID, const QString& toVault, qint64 sourceRevision) {
    HeldWrite write;
    write.kind = Kind::move;
    write.id = itemID;
    write.vaultId = toVault;
    write.baseRevision = sourceRevision;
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
    write.baseRevision = serverRevision;
    write.sentBack = true;
    return write;
}

QString HeldWrite::vaultID() const {
    return vaultId.value_or(Vault::defaultID());
}

Row HeldWrite::rowAt(qint64 revision) const {
    return Row{id, revision, false, data, updatedAt, Vault::fieldFor(vaultId), protectedKey};
}

VaultItem HeldWrite::openItem(const SecretBytes& key) const {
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
    folder.vaultId = vaultID();
    return folder;
}

Vault HeldWrite::openVault(const SecretBytes& accountKey) const {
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
    // What sending it needs: the row (with its key for a vault), or a move's target.
    const bool complete = write.kind == Kind::move
                              ? write.vaultId.has_value()
                              : write.data && (write.kind != Kind::vault || write.protectedKey);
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
    if (!updatedAt.isEmpty())
        writer.utf8("updatedAt", updatedAt);
    if (baseRevision)
        writer.integer("baseRevision", *baseRevision);
    if (sentBack)
        writer.flag("sentBack", true);
    return writer.value();
}

} // namespace quiventra
