#include "QuiventraKit/engine/cache/CachedVault.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"

namespace quiventra {

namespace {

const QString itemsKey = QStringLiteral("items");
const QString foldersKey = QStringLiteral("folders");
const QString vaultsKey = QStringLiteral("vaults");
const QString heldWritesKey = QStringLiteral("heldWrites");

CachedVault::Rows readRows(const JSONObject& object, const QString& key) {
    CachedVault::Rows rows;
    const JSONValue* value = Wire::find(object, key);
    if (!value)
        return rows;
    for (const JSONObject::Entry& entry : Wire::object(*value)) {
        Row row = Row::fromJSON(entry.value);
        // Keyed by the row's own id text where it is the same: one copy of it in memory, not two.
        const QString key = row.id == entry.key ? row.id : entry.key;
        rows.insert(key, std::move(row));
    }
    return rows;
}

// The held writes in the order of the file, and apart from them those that do not read as one.
void readHeldWrites(const JSONObject& object, CachedVault& vault) {
    const JSONValue* value = Wire::find(object, heldWritesKey);
    if (!value)
        return;
    for (const JSONValue* entry : Wire::elements(*value)) {
        try {
            vault.heldWrites.append(HeldWrite::fromJSON(*entry));
        } catch (const WireDecodingError&) {
            vault.unreadableHeldWrites.append(*entry);
        }
    }
}

JSONValue writeRows(const CachedVault::Rows& rows) {
    JSONObject object;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        object.set(it.key(), it.value().toJSON());
    return object;
}

// A list of records, left out of the file when it is empty.
template <typename T> void writeListIfAny(WireWriter& writer, const QString& key, const QList<T>& records) {
    if (records.isEmpty())
        return;
    JSONArray list;
    for (const T& record : records)
        list.append(record.toJSON());
    writer.value(key, list);
}

} // namespace

CachedVault::CachedVault(QString serverURL, Account account)
    : serverURL(std::move(serverURL)), account(std::move(account)) {}

CachedVault CachedVault::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    CachedVault vault;
    vault.version = Wire::optionalInteger(o, "version").value_or(1);
    vault.serverURL = Wire::requiredText(o, "serverURL");
    vault.account = Wire::requiredRecord<Account>(o, "account", &Account::fromJSON);
    vault.revision = Wire::optionalInteger(o, "revision").value_or(0);
    vault.items = readRows(o, itemsKey);
    vault.folders = readRows(o, foldersKey);
    vault.vaults = readRows(o, vaultsKey);
    vault.lastSyncAt = Wire::optionalText(o, "lastSyncAt");
    vault.sealedSession = Wire::optionalText(o, "sealedSession");
    vault.sessionToken = Wire::optionalText(o, "sessionToken");
    readHeldWrites(o, vault);
    vault.highestRevision = Wire::optionalInteger(o, "highestRevision");
    vault.unansweredPasswordChanges =
        Wire::listOr<Account>(o, "unansweredPasswordChanges", &Account::fromJSON);
    return vault;
}

CachedVault CachedVault::fromJSON(QByteArrayView json) {
    return fromJSON(JSONValue::parse(json));
}

CachedVault CachedVault::headFromJSON(QByteArrayView json) {
    // The row maps come as empty objects when they are objects, and as they stand when they are of
    // another kind, which fromJSON refuses as it would the whole file.
    CachedVault head = fromJSON(JSONValue::parseSkippingObjects(json, {itemsKey, foldersKey, vaultsKey}));
    head.rowsLoaded = false;
    return head;
}

CachedVault CachedVault::head() const {
    CachedVault head = *this;
    head.items.clear();
    head.folders.clear();
    head.vaults.clear();
    head.rowsLoaded = false;
    return head;
}

JSONValue CachedVault::toJSON() const {
    WireWriter writer;
    writer.integer("version", version);
    writer.text("serverURL", serverURL);
    writer.value("account", account.toJSON());
    writer.integer("revision", revision);
    writer.value(itemsKey, writeRows(items));
    writer.value(foldersKey, writeRows(folders));
    writer.value(vaultsKey, writeRows(vaults));
    if (lastSyncAt)
        writer.text("lastSyncAt", *lastSyncAt);
    if (sealedSession)
        writer.text("sealedSession", *sealedSession);
    if (!heldWrites.isEmpty() || !unreadableHeldWrites.isEmpty()) {
        JSONArray held;
        for (const HeldWrite& write : heldWrites)
            held.append(write.toJSON());
        for (const JSONValue& unreadable : unreadableHeldWrites)
            held.append(unreadable);
        writer.value(heldWritesKey, held);
    }
    if (highestRevision)
        writer.integer("highestRevision", *highestRevision);
    writeListIfAny(writer, "unansweredPasswordChanges", unansweredPasswordChanges);
    return writer.value();
}

} // namespace quiventra
