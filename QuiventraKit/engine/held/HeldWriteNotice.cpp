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

// "An item", "A folder", "A vault".
QString indefinite(const QString& noun) {
    return (noun.startsWith(u'i') ? QStringLiteral("An ") : QStringLiteral("A ")) + noun;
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

// The name of a write where it has one, else nothing: what is told while nothing of the vault
// can be read.
QString nameOnly(const Unsent& write) {
    return write.name.isEmpty() ? QString() : quotedName(write.name);
}

// ": “A”, item <id> and 2 more": the first few writes that `label` names (empty: it names none).
QString namesOf(const QList<Unsent>& writes, QString (*label)(const Unsent&)) {
    QStringList names;
    for (const Unsent& write : writes) {
        const QString name = label(write);
        if (!name.isEmpty() && names.size() < namedAtMost)
            names.append(name);
    }
    if (names.isEmpty())
        return QString();
    QString text = QStringLiteral(": ") + names.join(QStringLiteral(", "));
    if (names.size() < writes.size())
        text += QStringLiteral(" and %1 more").arg(writes.size() - names.size());
    return text;
}

} // namespace

QString text(const QList<Unsent>& unsent) {
    if (unsent.isEmpty())
        return QString();
    if (unsent.size() == 1)
        return subject(unsent.first()) + outcome(unsent.first()) + reasonOf(unsent.first());
    return QStringLiteral("%1 changes made on this device did not reach the server").arg(unsent.size()) +
           namesOf(unsent, labelOf) + QStringLiteral(". ") + reasonOf(unsent.first());
}

QString notWritten(const QList<Unsent>& writes) {
    if (writes.isEmpty())
        return QString();
    if (writes.size() == 1) {
        const Unsent& write = writes.first();
        // While the vault is locked nothing of it is readable, and an id would tell the user nothing.
        return (write.name.isEmpty() ? indefinite(nounOf(write)) : subject(write)) +
               QStringLiteral(" has a change that could not be written to disk. It waits in memory to be "
                              "sent to the server, and is lost if Quiventra quits before it is sent or "
                              "written.");
    }
    return QStringLiteral("%1 changes made on this device could not be written to disk").arg(writes.size()) +
           namesOf(writes, nameOnly) +
           QStringLiteral(". They wait in memory to be sent to the server, and are lost if Quiventra quits "
                          "before they are sent or written.");
}

QString unreadable(qsizetype count) {
    if (count == 1)
        return QStringLiteral("A change made on this device could not be read from the local cache and was "
                              "not sent to the server. It stays in the cache file as it was.");
    return QStringLiteral(
               "%1 changes made on this device could not be read from the local cache and were not "
               "sent to the server. They stay in the cache file as they were.")
        .arg(count);
}

} // namespace quiventra::HeldWriteNotice
