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

} // namespace

QString text(const QList<Unsent>& unsent) {
    if (unsent.isEmpty())
        return QString();
    if (unsent.size() == 1)
        return single(unsent.first());
    QStringList names;
    for (const Unsent& write : unsent) {
        if (!write.name.isEmpty() && names.size() < namedAtMost)
            names.append(quotedName(write.name));
    }
    QString text =
        QStringLiteral("%1 changes made on this device did not reach the server").arg(unsent.size());
    if (!names.isEmpty()) {
        text += QStringLiteral(": ") + names.join(QStringLiteral(", "));
        if (names.size() < unsent.size())
            text += QStringLiteral(" and %1 more").arg(unsent.size() - names.size());
    }
    return text + QStringLiteral(". ") + unsent.first().reason;
}

} // namespace quiventra::HeldWriteNotice
