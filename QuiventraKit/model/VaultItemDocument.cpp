// The plaintext document of an item: reading with per-key defaults, writing in a fixed key order.
#include "QuiventraKit/model/ItemDocumentReader.h"
#include "QuiventraKit/model/VaultItem.h"
#include "QuiventraKit/model/Wipe.h"

namespace quiventra {

namespace {

constexpr VaultItem::DocumentMember members[] = {
    {u"type", &VaultItem::type},           {u"name", &VaultItem::name},
    {u"notes", &VaultItem::notes},         {u"favorite", &VaultItem::favorite},
    {u"folderId", &VaultItem::folderId},   {u"login", &VaultItem::login},
    {u"card", &VaultItem::card},           {u"identity", &VaultItem::identity},
    {u"fields", &VaultItem::fields},       {u"passwordHistory", &VaultItem::passwordHistory},
    {u"createdAt", &VaultItem::createdAt}, {u"updatedAt", &VaultItem::updatedAt},
};

} // namespace

std::span<const VaultItem::DocumentMember> VaultItem::documentMembers() {
    return members;
}

// Most documents are read straight from their text; the parsed reading takes every other.
VaultItem VaultItem::fromPlaintext(const QString& id, std::optional<qint64> revision,
                                   QByteArrayView plaintext) {
    if (std::optional<VaultItem> item = ItemDocumentReader::read<VaultItem>(id, revision, plaintext))
        return std::move(*item);
    return fromJSON(id, revision, JSONValue::parseObject(plaintext));
}

VaultItem VaultItem::fromJSON(const QString& id, std::optional<qint64> revision, JSONObject json) {
    VaultItem item = DocumentMembers::read(std::move(json), documentMembers());
    item.id = id;
    item.revision = revision;
    return item;
}

JSONObject VaultItem::json() const {
    return DocumentMembers::write(*this, documentMembers());
}

// The document holds a UTF-8 copy of every text of the item; it is zeroed once written.
QByteArray VaultItem::plaintextJSON() const {
    JSONValue document(json());
    QByteArray text = document.serializedSecret();
    Wipe::release(*document.asObject());
    return text;
}

} // namespace quiventra
