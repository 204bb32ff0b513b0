/*
 * Composes and shows why a start does not go on. Each maker fills the line for stderr and the
 * title, path and message for the alert; the path stays separate because it is shortened to the
 * alert's width. That width is known only once the alert is laid out, so report first opens it
 * with the bare message, then sets the text from shownMessage and waits for the alert to close.
 */
#include "App/desktop/StartRefusal.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/screens/AlertDialog.h"
#include "QuiventraKit/platform/UserDatabase.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFontMetricsF>
#include <QLayout>

#include <cstdio>

namespace quiventra {

namespace {

using Cause = TrustedFolder::Refusal::Cause;

// The cause in one sentence, naming the step found: `subject` at the start of the sentence, `object`
// after a verb ("It" and "it" where it is the data folder itself).
QString causeText(const TrustedFolder::Refusal& refusal, const QString& subject, const QString& object) {
    // The two ownership causes put `subject` first, the others end on `object`. A step /srv that
    // the group staff may write to gives "The group staff may write to /srv, and so could change
    // what Quiventra keeps there."
    switch (refusal.cause) {
    case Cause::ownedByAnother:
        return QStringLiteral("%1 belongs to %2, who could change what Quiventra keeps there.")
            .arg(subject, UserDatabase::userName(refusal.owner));
    case Cause::linkOfAnother:
        return QStringLiteral("%1 is a link of %2, who could lead it elsewhere.")
            .arg(subject, UserDatabase::userName(refusal.owner));
    case Cause::writableByGroup:
        return QStringLiteral("The group %1 may write to %2, and so could change what Quiventra keeps there.")
            .arg(UserDatabase::groupName(refusal.group), object);
    case Cause::writableByEveryone:
    case Cause::openToOthers:
        return QStringLiteral("Every user may write to %1, and so could change what Quiventra keeps there.")
            .arg(object);
    }
    return {};
}

} // namespace

StartRefusal StartRefusal::noAnswer() {
    const QString title = QStringLiteral("Quiventra is already running but does not respond");
    const QString message = QStringLiteral("Quit it, then start Quiventra again.");
    // The empty third field is the path, for which shownMessage returns the message alone.
    return {title + QStringLiteral(". ") + message, title, {}, message};
}

StartRefusal StartRefusal::notALockFile(const QString& lockFile) {
    return {QStringLiteral("Quiventra cannot lock its data folder: %1 is not a file. Remove it, then start "
                           "Quiventra again.")
                .arg(lockFile),
            QStringLiteral("Quiventra cannot lock its data folder"), lockFile,
            QStringLiteral("This is not a file. Remove it, then start Quiventra again.")};
}

StartRefusal StartRefusal::notOwnFolder(const QString& dataFolder, const TrustedFolder::Refusal& refusal) {
    const bool itself = refusal.step == dataFolder;
    const QString cause = causeText(refusal, itself ? QStringLiteral("It") : refusal.step,
                                    itself ? QStringLiteral("it") : refusal.step) +
                          QStringLiteral(" Start Quiventra again once only you and the system own it and may "
                                         "write to it.");
    // The path shown is the data folder even when the cause lies on a step above it; the message
    // then names that step in full.
    return {QStringLiteral("Quiventra cannot use its data folder %1: %2").arg(dataFolder, cause),
            QStringLiteral("Quiventra cannot use its data folder"), dataFolder, cause};
}

QString StartRefusal::shownMessage(const QFont& font, double width) const {
    if (path.isEmpty())
        return message;
    // Line separators, which the glass text breaks at (it lays out no paragraphs).
    const QString lineBreak(QChar::LineSeparator);
    // A path wider than the message loses its middle, so its beginning and its last folder stay
    // readable. The two separators leave one empty line before the message. The width must be
    // measured for the same font as the one given.
    return QFontMetricsF(font).elidedText(path, Qt::ElideMiddle, width) + lineBreak + lineBreak + message;
}

void StartRefusal::report() const {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    // Registers the fonts once per process, ahead of the alert whose text is measured below.
    [[maybe_unused]] static const bool fonts = (GlassFonts::registerFonts(), true);
    AlertDialog* alert =
        AlertDialog::makeAlert(QStringLiteral("instance.refusal"), {title, message, QStringLiteral("OK")},
                               std::nullopt, {}, nullptr);
    QEventLoop closed;
    QObject::connect(alert, &QDialog::finished, &closed, &QEventLoop::quit);
    alert->open();
    // Runs the pending layout now instead of in the event loop, so the width read below is the
    // final one and not a default.
    alert->layout()->activate();
    // Shown and laid out, the message's width is known, which the path is fitted to.
    const auto* shown = alert->findChild<GlassText*>(QStringLiteral("alert.message"));
    // The label is used without a check, so the alert must hold a GlassText named alert.message.
    alert->setMessage(shownMessage(shown->font(), shown->width()));
    closed.exec();
}

} // namespace quiventra
