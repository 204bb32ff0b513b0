#include "QuiventraKit/engine/held/HeldWriteNotice.h"

#include "QuiventraKit/engine/NoticeLabel.h"

namespace quiventra::HeldWriteNotice {

namespace {

constexpr qsizetype namedAtMost = 3;

const char* const unreadableReason = "What this device kept of the change could not be read.";

QString nounOf(const Unsent& write) {
    const HeldWrite::Kind what = HeldWrite::subjectOf(write.kind);
    return what == HeldWrite::Kind::folder  ? QStringLiteral("folder")
           : what == HeldWrite::Kind::vault ? QStringLiteral("vault")
                                            : QStringLiteral("item");
}

// Its name in quotes, or, when it has none, what it is and its id.
QString labelOf(const Unsent& write) {
    return write.name.isEmpty() ? nounOf(write) + u' ' + write.id : quotedName(write.name);
}

// What the sentence is about: an item by its name alone, as the other notices name items.
QString subject(const Unsent& write) {
    if (write.name.isEmpty())
        return QStringLiteral("The ") + labelOf(write);
    if (HeldWrite::subjectOf(write.kind) == HeldWrite::Kind::item)
        return quotedName(write.name);
    return QStringLiteral("The ") + nounOf(write) + u' ' + quotedName(write.name);
}

QString reasonOf(const Unsent& write) {
    return write.unreadable ? QString::fromUtf8(unreadableReason) : write.reason;
}

// What became of the write, between what it changed and why.
QString outcome(const Unsent& write) {
    if (write.unreadable)
        return QStringLiteral(" was not sent to the server. ");
    if (write.sentBack)
        return QStringLiteral(" was kept on this device but could not be sent back to the server. ");
    switch (write.kind) {
    case HeldWrite::Kind::move:
        return QStringLiteral(" was not moved: the vault locked during the move, and finishing it afterwards "
                              "failed. ");
    case HeldWrite::Kind::itemDeletion:
    case HeldWrite::Kind::folderDeletion:
    case HeldWrite::Kind::vaultDeletion:
        return QStringLiteral(" was not deleted: the vault locked during the deletion, and deleting it again "
                              "afterwards failed. ");
    case HeldWrite::Kind::item:
    case HeldWrite::Kind::folder:
    case HeldWrite::Kind::vault:
        break;
    }
    return QStringLiteral(" was not saved: the vault locked during the save, and saving it again afterwards "
                          "failed. ");
}

} // namespace

QString text(const QList<Unsent>& unsent) {
    if (unsent.isEmpty())
        return QString();
    if (unsent.size() == 1)
        return subject(unsent.first()) + outcome(unsent.first()) + reasonOf(unsent.first());
    QStringList names;
    for (qsizetype i = 0; i < unsent.size() && i < namedAtMost; ++i)
        names.append(labelOf(unsent[i]));
    QString text =
        QStringLiteral("%1 changes made on this device did not reach the server: ").arg(unsent.size()) +
        names.join(QStringLiteral(", "));
    if (names.size() < unsent.size())
        text += QStringLiteral(" and %1 more").arg(unsent.size() - names.size());
    return text + QStringLiteral(". ") + reasonOf(unsent.first());
}

} // namespace quiventra::HeldWriteNotice
