/*
 * Composes and shows what a start tells the user when it is refused or runs in a temporary folder.
 * Each maker words the matter twice: once as a single line with full paths for stderr, and once as
 * title, message and separate paths for the alert. causeText serves both forms, depending on
 * whether it is handed a path in parentheses or an empty string. report prints the line, opens the
 * alert and blocks in an event loop of its own, so the application object must exist by then.
 */
#include "App/desktop/StartAlert.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassText.h"
#include "App/design/PathLine.h"
#include "App/screens/AlertDialog.h"
#include "QuiventraKit/platform/UserDatabase.h"

#include <QDir>
#include <QEventLoop>
#include <QVBoxLayout>

#include <cstdio>
#include <cstring>

namespace quiventra {

namespace {

using Cause = TrustedFolder::Refusal::Cause;

constexpr int captionSpacing = 2, pathSpacing = 6;

const QString refusalName = QStringLiteral("instance.refusal");

// The owner of a step, in words that read as a sentence whatever the account's name ("nobody").
QString accountOf(uid_t owner) {
    return QStringLiteral("another user's account (%1)").arg(UserDatabase::userName(owner));
}

// The cause in one sentence. `where` names the step after "on the way to it" where it is not the data
// folder itself: nothing in the alert, which names it below, its path in the line.
QString causeText(const TrustedFolder::Refusal& refusal, bool itself, const QString& where) {
    // A folder /srv on the way, owned by the user guest, with " (/srv)" as `where`, gives "A
    // folder on the way to it (/srv) belongs to another user's account (guest), so that user could
    // change what Quiventra keeps there."
    switch (refusal.cause) {
    case Cause::ownedByAnother:
        // One arg call fills both places in a single pass, so a percent sign in a path or an
        // account name is not taken for a placeholder.
        return QStringLiteral("%1 belongs to %2, so that user could change what Quiventra keeps there.")
            .arg(itself ? QStringLiteral("It") : QStringLiteral("A folder on the way to it") + where,
                 accountOf(refusal.owner));
    case Cause::linkOfAnother:
        return QStringLiteral("%1 belongs to %2, so that user could lead it elsewhere.")
            .arg(itself ? QStringLiteral("It is a link that")
                        : QStringLiteral("A link on the way to it") + where,
                 accountOf(refusal.owner));
    case Cause::writableByGroup:
    case Cause::writableByEveryone:
    case Cause::openToOthers:
        // Only writableByGroup names a group; the other two causes share "Every user".
        return QStringLiteral("%1 may write to %2, and so could change what Quiventra keeps there.")
            .arg(refusal.cause == Cause::writableByGroup
                     ? QStringLiteral("The group %1").arg(UserDatabase::groupName(refusal.group))
                     : QStringLiteral("Every user"),
                 itself ? QStringLiteral("it") : QStringLiteral("a folder on the way to it") + where);
    }
    return {};
}

// The leading space is part of the insert, so an empty string in its place leaves no double space.
QString inParentheses(const QString& path) {
    return QStringLiteral(" (%1)").arg(path);
}

// The alert's paths, each its caption above it.
QWidget* pathsView(const QList<StartAlert::NamedPath>& paths) {
    auto* view = new QWidget;
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, pathSpacing, 0, 0);
    column->setSpacing(captionSpacing);
    for (const StartAlert::NamedPath& named : paths) {
        // A pair after the first gets 6 on top of the layout's own spacing of 2, so a caption sits
        // closer to its own path than to the path above it.
        if (column->count() > 0)
            column->addSpacing(pathSpacing);
        auto* caption = new GlassText(named.caption, GlassFonts::sans(TextStyle::footnote), GlassToken::t3);
        caption->setObjectName(QStringLiteral("instance.pathCaption"));
        column->addWidget(caption);
        auto* path = new PathLine(named.path, GlassFonts::sans(TextStyle::body), GlassToken::t1);
        path->setObjectName(QStringLiteral("instance.path"));
        // The caption is a widget of its own, so the path repeats it as the name a screen reader
        // announces.
        path->setAccessibleName(named.caption);
        column->addWidget(path);
    }
    return view;
}

} // namespace

StartAlert StartAlert::noAnswer() {
    const QString title = QStringLiteral("Quiventra is already running but does not respond");
    const QString message = QStringLiteral("Quit it, then start Quiventra again.");
    return {refusalName, title + QStringLiteral(". ") + message, title, message, {}};
}

StartAlert StartAlert::notALockFile(const QString& lockFile) {
    return {refusalName,
            QStringLiteral("Quiventra cannot lock its data folder: %1 is not a file. Remove it, then start "
                           "Quiventra again.")
                .arg(lockFile),
            QStringLiteral("Quiventra cannot lock its data folder"),
            QStringLiteral("Its lock file is not a file. Remove it, then start Quiventra again."),
            {{QStringLiteral("Lock file"), lockFile}}};
}

StartAlert StartAlert::notOwnFolder(const QString& dataFolder, const TrustedFolder::Refusal& refusal) {
    // The comparison is by text, so both paths must be spelled alike, down to a trailing slash.
    const bool itself = refusal.step == dataFolder;
    const QString then =
        itself
            ? QStringLiteral(
                  " Start Quiventra again once only you and the system own it and may write to it.")
            : QStringLiteral(" Start Quiventra again once only you and the system own the folders on the way "
                             "to it and may write to them.");
    // The list holds the data folder alone when the cause lies there. Otherwise the step found
    // follows it, captioned as a link only for linkOfAnother.
    QList<NamedPath> paths{{QStringLiteral("Data folder"), dataFolder}};
    if (!itself)
        paths.append({refusal.cause == Cause::linkOfAnother ? QStringLiteral("Link on the way")
                                                            : QStringLiteral("Folder on the way"),
                      refusal.step});
    return {refusalName,
            QStringLiteral("Quiventra cannot use its data folder %1: %2")
                .arg(dataFolder, causeText(refusal, itself, inParentheses(refusal.step)) + then),
            QStringLiteral("Quiventra cannot use its data folder"), causeText(refusal, itself, {}) + then,
            paths};
}

StartAlert StartAlert::inTemporaryFolder(const VaultPaths::Location& location) {
    const QString title = QStringLiteral("Quiventra keeps its data in a temporary folder");
    // The fallback must be set, since it is read without a check. A data directory of
    // /home/guest/.local/share gives /home/guest/.local/share/Quiventra; an empty one leaves
    // dataFolder empty, which changes the wording below and drops the first path from the list.
    const QString dataFolder =
        location.fallback->dataDirectory.isEmpty()
            ? QString()
            : QDir(location.fallback->dataDirectory).filePath(QStringLiteral("Quiventra"));
    // Called with both names for the line and with empty ones for the alert. The last arg belongs
    // only to the closing literal, so the text joined before it, with its path, is not searched
    // for placeholders.
    const auto message = [&](const QString& dataFolderNamed, const QString& temporaryNamed) {
        return (dataFolder.isEmpty()
                    ? QStringLiteral("Quiventra finds no home folder for you, so it")
                    : QStringLiteral("Its data folder%1 cannot be made or opened (%2), so it")
                          .arg(dataFolderNamed,
                               QString::fromLocal8Bit(std::strerror(location.fallback->error)))) +
               QStringLiteral(
                   " keeps the copy of your vault on this computer, and any change not yet sent to "
                   "the server, in a temporary folder%1, which the system may clear.")
                   .arg(temporaryNamed);
    };
    QList<NamedPath> paths;
    if (!dataFolder.isEmpty())
        paths.append({QStringLiteral("Data folder"), dataFolder});
    paths.append({QStringLiteral("Temporary folder"), location.folder});
    return {QStringLiteral("instance.temporaryFolder"),
            title + QStringLiteral(": ") +
                message(QStringLiteral(" ") + dataFolder, inParentheses(location.folder)),
            title, message({}, {}), paths};
}

void StartAlert::report() const {
    // Printed before any widget is made, so the text is out even if the alert cannot be shown.
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    // The initialiser of a static runs once, so the fonts are registered on the first report and
    // before the alert's texts are made.
    [[maybe_unused]] static const bool fonts = (GlassFonts::registerFonts(), true);
    AlertDialog* alert =
        AlertDialog::makeAlert(objectName, {title, message, QStringLiteral("OK")}, std::nullopt, nullptr);
    if (!paths.isEmpty())
        alert->addBelowMessage(pathsView(paths));
    // open() returns at once, and this loop does the waiting. It is connected before the alert
    // opens, and finished comes for accepting and rejecting alike.
    QEventLoop closed;
    QObject::connect(alert, &QDialog::finished, &closed, &QEventLoop::quit);
    alert->open();
    closed.exec();
}

} // namespace quiventra
