#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/ServerCopy.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/VaultID.h"

// After a conflict nothing of the edit is lost: it is uploaded again as a new item beside the
// server's copy, and the notice says why a second item appeared.

namespace quiventra {

QCoro::Task<SaveOutcome> VaultClient::keepConflictCopy(VaultItem item, QString updatedAt, ServerCopy server,
                                                       const ActiveSession& session) {
    const bool gone = server.isGone();

    VaultItem copy = item;
    copy.id = VaultID::newID();
    copy.revision.reset();
    if (!gone)
        copy.name = item.name + conflictSuffix();
    const SecretBytes* vaultKey = key(copy.vaultId);
    if (!vaultKey)
        throw VaultError(VaultError::Code::unknownVault);
    const QString copyEnvelope = seal(copy, *vaultKey);

    QCoro::Task<qint64> upload = putNewRow(copy.id, copyEnvelope, copy.vaultId, session);
    const qint64 revision = co_await upload;
    requireCurrent(session);
    copy.revision = revision;
    store(copy, copyEnvelope, revision, updatedAt);

    // The edited item takes what the server holds: its row (a deleted one removes it), or nothing
    // when the server has none; without either only a sync tells.
    if (server.row) {
        adopt(*server.row);
    } else if (server.state == ServerCopy::State::missing) {
        removeItemLocally(item.id);
    } else {
        co_await catchUpQuietly();
        requireCurrent(session);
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
