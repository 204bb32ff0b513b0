#include "QuiventraKit/engine/held/HeldWriteNotice.h"

#include "QuiventraKit/engine/NoticeLabel.h"

namespace quiventra::HeldWriteNotice {

namespace {

constexpr qsizetype namedAtMost = 3;

// What the sentence is about: an item by its name alone, as the other notices name items.
QString subject(const Unsent& write) {
    switch (write.kind) {
    case HeldWrite::Kind::folder:
        return write.name.isEmpty() ? QStringLiteral("A folder")
                                    : QStringLiteral("The folder ") + quotedName(write.name);
    case HeldWrite::Kind::vault:
        return write.name.isEmpty() ? QStringLiteral("A vault")
                                    : QStringLiteral("The vault ") + quotedName(write.name);
    case HeldWrite::Kind::item:
    case HeldWrite::Kind::move:
        break;
    }
    return noticeLabel(write.name);
}

QString single(const Unsent& write) {
    if (write.sentBack) {
        return subject(write) +
               QStringLiteral(" was kept on this device but could not be sent back to the server. ") +
               write.reason;
    }
    if (write.kind == HeldWrite::Kind::move) {
        return subject(write) +
               QStringLiteral(" was not moved: the vault locked during the move, and finishing it "
                              "afterwards failed. ") +
               write.reason;
    }
    return subject(write) +
           QStringLiteral(" was not saved: the vault locked during the save, and saving it again afterwards "
                          "failed. ") +
           write.reason;
}

// ": “A”, “B” and 2 more" for the first few writes that have a name; empty when none has.
QString namesOf(const QList<Unsent>& writes) {
    QStringList names;
    for (const Unsent& write : writes) {
        if (!write.name.isEmpty() && names.size() < namedAtMost)
            names.append(quotedName(write.name));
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
        return single(unsent.first());
    return QStringLiteral("%1 changes made on this device did not reach the server").arg(unsent.size()) +
           namesOf(unsent) + QStringLiteral(". ") + unsent.first().reason;
}

QString notWritten(const QList<Unsent>& writes) {
    if (writes.isEmpty())
        return QString();
    if (writes.size() == 1) {
        const Unsent& write = writes.first();
        // Nothing of the vault is readable while it is locked: "This item" would point at nothing.
        const bool unnamedItem = write.name.isEmpty() &&
                                 (write.kind == HeldWrite::Kind::item || write.kind == HeldWrite::Kind::move);
        return (unnamedItem ? QStringLiteral("An item") : subject(write)) +
               QStringLiteral(" has a change that could not be written to disk. It waits in memory to be "
                              "sent to the server, and is lost if Quiventra quits before it is sent or "
                              "written.");
    }
    return QStringLiteral("%1 changes made on this device could not be written to disk").arg(writes.size()) +
           namesOf(writes) +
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
