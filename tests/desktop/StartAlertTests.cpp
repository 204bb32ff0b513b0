// What a start says where it does not run, or where it runs in a temporary folder: the cause in a
// sentence that names the owner as it reads for any account, the temporary folder and why, and the
// program's alert, which names each path once, on a line of its own below the message, elided in its
// middle and whole once selected. Rendered under <build>/gallery.
#include "tests/design/GlassTestSupport.h"

#include "App/design/GlassText.h"
#include "App/design/PathLine.h"
#include "App/desktop/StartAlert.h"
#include "App/screens/AlertDialog.h"
#include "tests/support/StderrCapture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetricsF>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>

using namespace quiventra;
using quiventra::test::Gallery;
using quiventra::test::StderrCapture;
using Cause = TrustedFolder::Refusal::Cause;
using NamedPath = StartAlert::NamedPath;

namespace {

constexpr uid_t nobody = 65534; // "nobody" in the user database, as on Debian

const QString dataFolder = QStringLiteral("/home/ann/.local/share/Quiventra");
const QString above = QStringLiteral("/home/ann/.local");

// What the user sees of an alert the start reports, while it is open; the alert is closed after.
void whileShown(const StartAlert& said, const std::function<void(AlertDialog&)>& look) {
    bool looked = false;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        auto* alert = qobject_cast<AlertDialog*>(QApplication::activeModalWidget());
        if (!alert || looked)
            return;
        looked = true;
        look(*alert);
        alert->actionButton()->click();
    });
    answerer.start(10);
    said.report(); // returns once the alert was closed
    EXPECT_TRUE(looked);
}

} // namespace

TEST(StartAlert, ARefusalSaysTheCauseInASentenceForAnyAccount) {
    const QString tail =
        QStringLiteral(" Start Quiventra again once only you and the system own the folders on "
                       "the way to it and may write to them.");
    const struct {
        const char* found;
        TrustedFolder::Refusal refusal;
        QString message;
        QString line; // after "Quiventra cannot use its data folder <folder>: "
        QList<NamedPath> paths;
    } cases[] = {
        {"the folder itself another user's",
         {Cause::ownedByAnother, dataFolder, nobody, nobody},
         QStringLiteral(
             "It belongs to another user's account (nobody), so that user could change what "
             "Quiventra keeps there. Start Quiventra again once only you and the system own it and "
             "may write to it."),
         {},
         {{QStringLiteral("Data folder"), dataFolder}}},
        {"a link on the way another user's",
         {Cause::linkOfAnother, above, nobody, nobody},
         QStringLiteral(
             "A link on the way to it belongs to another user's account (nobody), so that user could "
             "lead it elsewhere.") +
             tail,
         QStringLiteral(
             "A link on the way to it (%1) belongs to another user's account (nobody), so that user "
             "could lead it elsewhere.")
                 .arg(above) +
             tail,
         {{QStringLiteral("Data folder"), dataFolder}, {QStringLiteral("Link on the way"), above}}},
        {"a folder on the way its group may write to",
         {Cause::writableByGroup, above, 0, 0},
         QStringLiteral("The group root may write to a folder on the way to it, and so could change what "
                        "Quiventra keeps there.") +
             tail,
         QStringLiteral(
             "The group root may write to a folder on the way to it (%1), and so could change what "
             "Quiventra keeps there.")
                 .arg(above) +
             tail,
         {{QStringLiteral("Data folder"), dataFolder}, {QStringLiteral("Folder on the way"), above}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        const StartAlert said = StartAlert::notOwnFolder(dataFolder, c.refusal);
        EXPECT_EQ(said.objectName, QStringLiteral("instance.refusal"));
        EXPECT_EQ(said.title, QStringLiteral("Quiventra cannot use its data folder"));
        EXPECT_EQ(said.message, c.message);
        EXPECT_EQ(said.line, QStringLiteral("Quiventra cannot use its data folder %1: %2")
                                 .arg(dataFolder, c.line.isEmpty() ? c.message : c.line));
        EXPECT_EQ(said.paths, c.paths);
    }
}

// Whatever it keeps there, changes not yet sent included, the system may clear.
TEST(StartAlert, ATemporaryFolderInPlaceOfTheDataFolderIsSaidWithWhy) {
    const QString temporary = QStringLiteral("/tmp/Quiventra-1000");
    const QString keeps =
        QStringLiteral(" keeps the copy of your vault on this computer, and any change not yet "
                       "sent to the server, in a temporary folder%1, which the system may clear.");
    const struct {
        const char* why;
        VaultPaths::Location::Fallback fallback;
        QString message;
        QString line; // after the title and ": "
        QList<NamedPath> paths;
    } cases[] = {
        {"no home",
         {},
         QStringLiteral("Quiventra finds no home folder for you, so it") + keeps.arg(QString()),
         QStringLiteral("Quiventra finds no home folder for you, so it") +
             keeps.arg(QStringLiteral(" (%1)").arg(temporary)),
         {{QStringLiteral("Temporary folder"), temporary}}},
        {"a data directory that cannot be made",
         {QStringLiteral("/home/ann/file/data"), ENOTDIR},
         QStringLiteral("Its data folder cannot be made or opened (Not a directory), so it") +
             keeps.arg(QString()),
         QStringLiteral("Its data folder /home/ann/file/data/Quiventra cannot be made or opened (Not a "
                        "directory), so it") +
             keeps.arg(QStringLiteral(" (%1)").arg(temporary)),
         {{QStringLiteral("Data folder"), QStringLiteral("/home/ann/file/data/Quiventra")},
          {QStringLiteral("Temporary folder"), temporary}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const StartAlert said = StartAlert::inTemporaryFolder({temporary, c.fallback});
        EXPECT_EQ(said.objectName, QStringLiteral("instance.temporaryFolder"));
        EXPECT_EQ(said.title, QStringLiteral("Quiventra keeps its data in a temporary folder"));
        EXPECT_EQ(said.message, c.message);
        EXPECT_EQ(said.line, said.title + QStringLiteral(": ") + c.line);
        EXPECT_EQ(said.paths, c.paths);
    }
}

// Paths too long for the alert, each on a line of its own: the path's start and end with its middle
// left out, and the whole path once a click selects it; the message stays whole.
TEST(StartAlert, EachIsSaidInOneLineOnStderrAndInTheAlertWithEachPathOnce) {
    const QString longFolder =
        QStringLiteral("/home/ann/") + QString(80, u'o') + QStringLiteral("/Quiventra");
    const QString longStep = QStringLiteral("/home/ann/") + QString(80, u'o');
    const struct {
        const char* said;
        StartAlert alert;
        const char* picture = nullptr; // the gallery's name for it
    } cases[] = {
        {"no answer", StartAlert::noAnswer()},
        {"not a lock file", StartAlert::notALockFile(longFolder + QStringLiteral("/Quiventra.lock"))},
        {"a folder on the way everyone may write to",
         StartAlert::notOwnFolder(longFolder, {Cause::writableByEveryone, longStep, 0, 0}), "refusal"},
        {"the data folder another user's",
         StartAlert::notOwnFolder(longFolder, {Cause::ownedByAnother, longFolder, nobody, nobody}),
         "refusal-owner"},
        {"a temporary folder",
         StartAlert::inTemporaryFolder({QStringLiteral("/tmp/Quiventra-0"), {{longStep, ENOENT}}}),
         "temporary-folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        EXPECT_FALSE(c.alert.line.contains(u'\n'));
        StderrCapture captured;
        whileShown(c.alert, [&](AlertDialog& alert) {
            EXPECT_EQ(alert.objectName(), c.alert.objectName);
            EXPECT_EQ(alert.title(), c.alert.title);
            const auto* message = alert.findChild<GlassText*>(QStringLiteral("alert.message"));
            EXPECT_EQ(message->text(), c.alert.message);
            EXPECT_GE(message->height(), message->heightForWidth(message->width())) << "the message is whole";
            const QList<PathLine*> lines = alert.findChildren<PathLine*>(QStringLiteral("instance.path"));
            ASSERT_EQ(lines.size(), c.alert.paths.size());
            for (qsizetype i = 0; i < lines.size(); ++i) {
                PathLine& line = *lines[i];
                const QString& path = c.alert.paths[i].path;
                EXPECT_FALSE(c.alert.message.contains(path));
                EXPECT_EQ(line.path(), path);
                const QFontMetricsF metrics(line.font());
                EXPECT_LE(metrics.horizontalAdvance(line.text()), line.width());
                if (metrics.horizontalAdvance(path) <= line.width()) {
                    EXPECT_EQ(line.text(), path);
                    continue;
                }
                EXPECT_TRUE(line.text().contains(QChar(0x2026))) << line.text().toStdString();
                EXPECT_TRUE(line.text().startsWith(path.left(8))) << line.text().toStdString();
                EXPECT_TRUE(line.text().endsWith(path.right(8))) << line.text().toStdString();
            }
            if (c.picture)
                for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light})
                    Gallery::shoot(alert, QString::fromLatin1(c.picture), scheme);
            // A click gives the focus in the active window.
            alert.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&alert));
            for (PathLine* line : lines) {
                QTest::mouseClick(line, Qt::LeftButton);
                EXPECT_EQ(line->text(), line->path()) << "whole while it has the focus";
                line->selectAll();
                EXPECT_EQ(line->selectedText(), line->path());
            }
        });
        // (the offscreen platform adds its own notes after it)
        EXPECT_EQ(captured.text().section(u'\n', 0, 0), c.alert.line);
    }
}
