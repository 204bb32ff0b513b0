#pragma once

#include "QuiventraKit/model/Vault.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace quiventra {

class JSONValue;
template <class Record> struct WireRecord;

// One encrypted server row: an item, a folder or a vault's metadata. Kept in the local cache. The
// texts that are only carried from the server to the cache file stay in the UTF-8 they came in.
struct Row {
    QString id;
    qint64 revision = 0;
    bool deleted = false;
    std::optional<QByteArray> data; // the sealed envelope
    QByteArray updatedAt;           // as the server writes it
    std::optional<QString> vaultId; // none means the default vault
    std::optional<QByteArray> protectedKey;

    // The row's vault: vaultId, or "default".
    QString vaultID() const { return vaultId.value_or(Vault::defaultID()); }

    // Its members as the server and the cache file name them, for every reader of rows.
    static const WireRecord<Row>& wireRecord();
    static Row fromJSON(const JSONValue& value);
    JSONValue toJSON() const; // data, vaultId and protectedKey only when present

    bool operator==(const Row&) const = default;
};

} // namespace quiventra
