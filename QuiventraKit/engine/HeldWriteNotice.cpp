/*
 * Words the message about changes that did not reach the server. One change gets a full sentence
 * chosen by its kind and state; several share a summary with their count, a few names and one
 * reason. No changes give an empty text.
 */
#include "QuiventraKit/engine/HeldWriteNotice.h"

namespace quiventra::HeldWriteNotice {

namespace {

constexpr qsizetype namedAtMost = 3;

QString quoted(const QString& name) {
    return QStringLiteral("\u201C") + name + QStringLiteral("\u201D");
}

// What the sentence is about: an item by its name alone, as the other notices name items.
QString subject(const Unsent& write) {
    // Without a default, so the compiler can warn when a new kind is not handled. Items and moves
    // share the wording after the switch.
    switch (write.kind) {
    case HeldWrite::Kind::folder:
        return write.name.isEmpty() ? QStringLiteral("A folder")
                                    : QStringLiteral("The folder ") + quoted(write.name);
    case HeldWrite::Kind::vault:
        return write.name.isEmpty() ? QStringLiteral("A vault")
                                    : QStringLiteral("The vault ") + quoted(write.name);
    case HeldWrite::Kind::item:
    case HeldWrite::Kind::move:
        break;
    }
    return write.name.isEmpty() ? QStringLiteral("This item") : quoted(write.name);
}

QString single(const Unsent& write) {
    // Tested before the kind, so a move that was sent back gets this wording and not the one for
    // moves.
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
        // Unnamed changes are skipped without using up one of the three places.
        if (!write.name.isEmpty() && names.size() < namedAtMost)
            names.append(quoted(write.name));
    }
    QString text =
        QStringLiteral("%1 changes made on this device did not reach the server").arg(unsent.size());
    if (!names.isEmpty()) {
        text += QStringLiteral(": ") + names.join(QStringLiteral(", "));
        // The rest includes unnamed changes as well as names over the limit: five changes of which
        // two have names end in "and 3 more". The number is filled into its own piece of text, so
        // a "%1" inside a name is left alone.
        if (names.size() < unsent.size())
            text += QStringLiteral(" and %1 more").arg(unsent.size() - names.size());
    }
    // Only the first change's reason is shown, even when the others failed for different ones.
    return text + QStringLiteral(". ") + unsent.first().reason;
}

} // namespace quiventra::HeldWriteNotice
