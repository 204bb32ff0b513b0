/*
 * Turns a cached vault snapshot into JSON and back. Both directions spell out the same keys by
 * hand, so a field added to one needs its counterpart in the other. Items, folders and vaults go
 * through one pair of helpers, which store each map as an object whose keys are the map's keys.
 */
#include "QuiventraKit/engine/CachedVault.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"

namespace quiventra {

namespace {

CachedVault::Rows readRows(const JSONObject& object, const QString& key) {
    CachedVault::Rows rows;
    // An absent key gives an empty map, so a snapshot without one of the three row groups still
    // loads.
    const JSONValue* value = Wire::find(object, key);
    if (!value)
        return rows;
    for (const JSONObject::Entry& entry : Wire::object(*value))
        rows.insert(entry.key, Row::fromJSON(entry.value));
    return rows;
}

JSONValue writeRows(const CachedVault::Rows& rows) {
    JSONObject object;
    for (auto it = rows.begin(); it != rows.end(); ++it)
        object.set(it.key(), it.value().toJSON());
    return object;
}

} // namespace

CachedVault::CachedVault(QString serverURL, Account account)
    : serverURL(std::move(serverURL)), account(std::move(account)) {}

CachedVault CachedVault::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    CachedVault vault;
    // Without a version the snapshot counts as version 1, and without a revision as revision 0.
    // The server URL and the account have no such fallback.
    vault.version = Wire::optionalInteger(o, "version").value_or(1);
    vault.serverURL = Wire::requiredText(o, "serverURL");
    vault.account = Wire::requiredRecord<Account>(o, "account", &Account::fromJSON);
    vault.revision = Wire::optionalInteger(o, "revision").value_or(0);
    vault.items = readRows(o, "items");
    vault.folders = readRows(o, "folders");
    vault.vaults = readRows(o, "vaults");
    vault.lastSyncAt = Wire::optionalText(o, "lastSyncAt");
    vault.sealedSession = Wire::optionalText(o, "sealedSession");
    // Read here but not written by toJSON(), so a token found in the input does not appear in the
    // next snapshot saved from this object.
    vault.sessionToken = Wire::optionalText(o, "sessionToken");
    return vault;
}

JSONValue CachedVault::toJSON() const {
    WireWriter writer;
    writer.integer("version", version);
    writer.text("serverURL", serverURL);
    writer.value("account", account.toJSON());
    writer.integer("revision", revision);
    writer.value("items", writeRows(items));
    writer.value("folders", writeRows(folders));
    writer.value("vaults", writeRows(vaults));
    // An unset optional is left out altogether rather than written as an empty text.
    if (lastSyncAt)
        writer.text("lastSyncAt", *lastSyncAt);
    if (sealedSession)
        writer.text("sealedSession", *sealedSession);
    return writer.value();
}

} // namespace quiventra
