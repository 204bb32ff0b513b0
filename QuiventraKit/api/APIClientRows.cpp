/*
 * Reads sync pages and writes or deletes items, folders and vaults. Item and folder writes share
 * putRow, and the three deletes share deleteRow; putVault stands apart because its row carries a
 * protected key and belongs to no other vault. Ids are checked and bodies built inside the pooled
 * work, so their failures arrive through the task. Every write and delete returns the revision
 * read from the reply.
 */
#include "QuiventraKit/api/APIClient.h"

#include "QuiventraKit/api/SyncPageReader.h"
#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"

namespace quiventra {

namespace {

using Operation = APIClient::Operation;

qint64 readRevision(const JSONValue& value) {
    return Wire::requiredInteger(Wire::object(value), "revision");
}

// The body of every row write: "baseRevision" is always there (null for a new row); "vaultId" only for
// a row outside the default vault, "protectedKey" only for a vault row.
QByteArray putBody(const QString& data, std::optional<qint64> baseRevision,
                   const std::optional<QString>& vaultId, const std::optional<QString>& protectedKey) {
    WireWriter body;
    body.text("data", data);
    // A new row with data "x" in the default vault sends "data" and a null "baseRevision", and
    // nothing more.
    if (baseRevision)
        body.integer("baseRevision", *baseRevision);
    else
        body.null("baseRevision");
    if (vaultId)
        body.text("vaultId", *vaultId);
    if (protectedKey)
        body.text("protectedKey", *protectedKey);
    return body.bytes();
}

std::optional<QByteArray> deleteBody(std::optional<qint64> baseRevision) {
    // Unlike a put, a delete without a revision sends no body at all rather than a null, and so no
    // Content-Type header either.
    if (!baseRevision)
        return std::nullopt;
    WireWriter body;
    body.integer("baseRevision", *baseRevision);
    return body.bytes();
}

// The vault id an item or folder write carries: none for the default vault, else a checked id.
std::optional<QString> bodyVaultID(const std::optional<QString>& vaultID) {
    // A vault id other than the default must be a canonical UUID; anything else throws here,
    // before the row is sent.
    const std::optional<QString> vault = Vault::fieldFor(vaultID);
    return vault ? std::optional<QString>(APIClient::pathID(*vault)) : std::nullopt;
}

QCoro::Task<qint64> putRow(const APIClient& client, QString kind, QString token, QString id, QString data,
                           std::optional<qint64> baseRevision, std::optional<QString> vaultID) {
    // `client` is a reference, but capturing it by value copies the object, so the work does not
    // depend on the caller's client staying alive.
    return detail::offThread<qint64>(client.cancellation(), [=] {
        const QString path = kind + "/" + APIClient::pathID(id);
        // No protected key is ever passed here, which is why vault rows cannot be written through
        // this function.
        const QByteArray body = putBody(data, baseRevision, bodyVaultID(vaultID), std::nullopt);
        return APIClient::decodeReply<qint64>(client.send(Operation::make("PUT", path, token, body)),
                                              &readRevision);
    });
}

QCoro::Task<qint64> deleteRow(const APIClient& client, QString kind, QString token, QString id,
                              std::optional<qint64> baseRevision) {
    return detail::offThread<qint64>(client.cancellation(), [=] {
        // `kind` is both the path segment and the choice of check: "vaults" also refuses the
        // default vault, which has no row to delete.
        const QString path =
            kind + "/" + (kind == u"vaults" ? APIClient::vaultPathID(id) : APIClient::pathID(id));
        return APIClient::decodeReply<qint64>(
            client.send(Operation::make("DELETE", path, token, deleteBody(baseRevision))), &readRevision);
    });
}

} // namespace

QCoro::Task<SyncResponse> APIClient::sync(QString token, qint64 since, qint64 limit) const {
    return detail::offThread<SyncResponse>(m_cancellation, [client = *this, token, since, limit] {
        Operation operation = Operation::make("GET", "sync", token);
        // since 0 and limit 500 give "?since=0&limit=500". Neither number is checked or clamped
        // here; that is up to the caller.
        operation.query = {{"since", QString::number(since)}, {"limit", QString::number(limit)}};
        // Makes send allow the larger reply size; a page above the standard 1 MiB would otherwise
        // end as "response_too_large".
        operation.syncLimit = true;
        // decodeBody hands the raw bytes to the page reader, where decodeReply would first parse
        // them into a JSONValue.
        return decodeBody<SyncResponse>(client.send(operation), &SyncPageReader::fromBody);
    });
}

QCoro::Task<qint64> APIClient::putItem(QString token, QString id, QString data,
                                       std::optional<qint64> baseRevision,
                                       std::optional<QString> vaultID) const {
    // A missing vaultID is resolved by bodyVaultID within putRow.
    return putRow(*this, "items", token, id, data, baseRevision, vaultID);
}

QCoro::Task<qint64> APIClient::putFolder(QString token, QString id, QString data,
                                         std::optional<qint64> baseRevision,
                                         std::optional<QString> vaultID) const {
    return putRow(*this, "folders", token, id, data, baseRevision, vaultID);
}

QCoro::Task<qint64> APIClient::putVault(QString token, QString id, QString data, QString protectedKey,
                                        std::optional<qint64> baseRevision) const {
    return detail::offThread<qint64>(m_cancellation, [=, client = *this] {
        const QString path = "vaults/" + vaultPathID(id);
        // The vault id is in the path, so the body's "vaultId" is left out and the protected key
        // takes its place.
        const QByteArray body = putBody(data, baseRevision, std::nullopt, protectedKey);
        return decodeReply<qint64>(client.send(Operation::make("PUT", path, token, body)), &readRevision);
    });
}

QCoro::Task<qint64> APIClient::deleteItem(QString token, QString id,
                                          std::optional<qint64> baseRevision) const {
    return deleteRow(*this, "items", token, id, baseRevision);
}

QCoro::Task<qint64> APIClient::deleteFolder(QString token, QString id,
                                            std::optional<qint64> baseRevision) const {
    return deleteRow(*this, "folders", token, id, baseRevision);
}

QCoro::Task<qint64> APIClient::deleteVault(QString token, QString id,
                                           std::optional<qint64> baseRevision) const {
    // The kind must be exactly "vaults", as deleteRow compares it to pick the stricter id check.
    return deleteRow(*this, "vaults", token, id, baseRevision);
}

} // namespace quiventra
