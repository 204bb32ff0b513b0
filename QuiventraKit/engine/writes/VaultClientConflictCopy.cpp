#include "QuiventraKit/engine/VaultClient.h"

#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/writes/PreparedSave.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"
#include "QuiventraKit/model/VaultID.h"

#include <QUuid>

// After a conflict nothing of the edit is lost: it is uploaded again as a new item beside the
// server's copy, and the notice says why a second item appeared.

namespace quiventra {

namespace {

// The id of the conflict copy of an edit of this item from this revision (none: a new item). Every
// attempt of the save makes the same one, so a copy an earlier attempt stored, its replies lost, is
// found again instead of being made twice; a later edit starts from the revision the conflict
// brought and gets a copy of its own.
QString copyID(const QString& itemID, std::optional<qint64> baseRevision) {
    static const QUuid copies(QStringLiteral("9c789e3c-706d-4f58-a58b-58dadd573d4d"));
    return VaultID::derivedID(
        copies, itemID + u'/' + (baseRevision ? QString::number(*baseRevision) : QStringLiteral("new")));
}

} // namespace

QCoro::Task<SaveOutcome> VaultClient::keepConflictCopy(PreparedSave prepared, QString updatedAt,
                                                       ServerCopy server, const ActiveSession& session) {
    const bool gone = server.isGone();
    const VaultItem& item = prepared.unstamped();
    const QString copyName = gone ? item.name : item.name + conflictSuffix();
    QCoro::Task<VaultItem> upload =
        putCopy(prepared.copiedAs(copyID(item.id, item.revision), copyName), updatedAt, session);
    VaultItem copy = co_await upload;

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
