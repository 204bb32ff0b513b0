#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/VaultID.h"

// After a conflict nothing of the edit is lost: it is uploaded again as a new item beside the
// server's copy, and the notice says why a second item appeared.

namespace quiventra {

QCoro::Task<SaveOutcome> VaultClient::keepConflictCopy(VaultItem item, QString envelope, QString updatedAt,
                                                       APIError conflict, SecretBytes key,
                                                       const ActiveSession& session) {
    if (!isCurrent(session))
        throw VaultError(VaultError::Code::locked);

    std::optional<Row> serverRow = conflict.current();
    if (serverRow && serverRow->id != item.id)
        serverRow.reset();

    if (serverRow && !serverRow->deleted && serverRow->data == envelope) {
        // The upload had reached the server already; only its reply was lost.
        item.revision = serverRow->revision;
        store(item, envelope, serverRow->revision, updatedAt);
        co_return SaveOutcome{std::move(item), false};
    }

    const bool gone = serverRow ? serverRow->deleted || !serverRow->data : conflict.rowMissing();

    VaultItem copy = item;
    copy.id = VaultID::newID();
    copy.revision.reset();
    if (!gone)
        copy.name = item.name + conflictSuffix();
    const QString copyEnvelope = seal(copy, key);

    QCoro::Task<qint64> upload = putNewRow(copy.id, copyEnvelope, copy.vaultId, session);
    const qint64 revision = co_await upload;
    if (!isCurrent(session))
        throw VaultError(VaultError::Code::locked);
    copy.revision = revision;
    store(copy, copyEnvelope, revision, updatedAt);

    if (serverRow) {
        adopt(*serverRow);
    } else if (conflict.rowMissing()) {
        removeItemLocally(item.id);
    } else {
        co_await catchUpQuietly();
        if (!isCurrent(session))
            throw VaultError(VaultError::Code::locked);
    }

    const QString label = noticeLabel(item.name);
    if (gone) {
        setNotice(label +
                  QStringLiteral(" was deleted on another device. Your edit was saved as a new item."));
    } else {
        setNotice(label + QStringLiteral(" was changed on another device. Your edit was saved as \u201C") +
                  copy.name + QStringLiteral("\u201D."));
    }
    co_return SaveOutcome{std::move(copy), true};
}

} // namespace quiventra
