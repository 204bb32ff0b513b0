#pragma once

#include "QuiventraKit/api/Account.h"
#include "QuiventraKit/api/Row.h"
#include "QuiventraKit/engine/held/HeldWrite.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace quiventra {

// The sealed snapshot of the last sync, as kept on disk: the server's rows exactly as they were
// sent (sealed envelopes), the account record, the revision they are up to date with, and the
// session token sealed under the account vault key, and the sealed writes still to be sent.
struct CachedVault {
    using Rows = QMap<QString, Row>; // by row id

    qint64 version = 1; // format number; not checked by any reader
    QString serverURL;  // absolute text of the server address
    Account account;
    qint64 revision = 0;
    Rows items;
    Rows folders;
    Rows vaults; // never a row for "default"
    std::optional<QString> lastSyncAt;
    std::optional<QString> sealedSession; // the session token sealed under "quiventra:session:" + id
    // A session token in clear, as snapshots written by earlier versions may hold. Read so that such
    // a session survives; never written to disk.
    std::optional<QString> sessionToken;
    // This device's writes still to reach the server, oldest first (HeldWrite); written only when
    // there is one.
    QList<HeldWrite> heldWrites;
    // The entries of the file's held writes that do not read as one (an unknown kind, a missing or
    // mistyped field): never sent, and never dropped either; kept as they were read and written
    // back after the others with every save.
    QList<JSONValue> unreadableHeldWrites;
    // The highest revision the server has shown this device: synced, or given to its own writes and
    // deletions. A server behind it was restored. Absent in snapshots written before it was kept;
    // RestoredServer::highestRevision() then reads it from the rows.
    std::optional<qint64> highestRevision;
    // The account as each master-password change this device sent, and heard no answer to, would
    // leave it, oldest first: the sync takes the one the server turns out to hold. Written only when
    // there is one.
    QList<Account> unansweredPasswordChanges;
    // False for a head (headFromJSON, VaultStorage::loadHead): the row maps are empty only because
    // the rows were not read. Not part of the file; a store refuses to save a head.
    bool rowsLoaded = true;

    CachedVault() = default;
    CachedVault(QString serverURL, Account account);

    // Missing or null keys take their defaults ("serverURL" and "account" are required); a value of the
    // wrong kind fails the whole read with WireDecodingError, except inside a held write, which is
    // set aside (unreadableHeldWrites).
    static CachedVault fromJSON(const JSONValue& value);
    static CachedVault fromJSON(QByteArrayView json);
    // Everything fromJSON reads but the rows, under the same rules, from the JSON text, without
    // building the rows: the three row maps come out empty and rowsLoaded false. The maps' own kind is
    // checked; a fault inside a row is left for the full read to find.
    static CachedVault headFromJSON(QByteArrayView json);
    // Every field but sessionToken, absent optionals left out: a token in clear is never written.
    JSONValue toJSON() const;
    // This snapshot without its rows, as headFromJSON reads it.
    CachedVault head() const;

    bool hasSessionFields() const { return sealedSession || sessionToken; }

    bool operator==(const CachedVault&) const = default;
};

} // namespace quiventra
