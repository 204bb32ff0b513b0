// The child of the quit test: the program of main.cpp (its application object, its claim of the
// data folder, its live app and windows, its event loop, and the same order of ending), with a
// driver that signs up or unlocks through the engine and begins a sync or a save when told, and
// quits as the Quit command does, whatever is still running; or saves a new item in the editor and
// asks to quit while that save runs, as a user does; or turns on the unlock by system
// authentication, or lets the unlock screen unlock that way, as it does at a start with it on (the
// driver asks for no unlock of its own then: two would race for the one vault).
#include "QuitChild.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassText.h"
#include "App/desktop/ProgramStart.h"
#include "App/screens/NoticeRow.h"
#include "App/screens/editor/ItemEditorModel.h"
#include "App/screens/editor/ItemEditorView.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>
#include <QUuid>

#include <cstdio>
#include <cstring>
#include <optional>

#include <unistd.h>

namespace quiventra::test::QuitChild {

namespace {

enum class Role { signup, sync, save, edit, biometrics, prompt };

void say(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

VaultItem newItem(const QString& name) {
    return VaultItem(ItemType::login, name, QUuid::createUuid().toString(QUuid::WithoutBraces),
                     QDateTime::currentDateTimeUtc());
}

QCoro::Task<> signIn(VaultClient& vault, Role role) {
    try {
        if (role == Role::signup) {
            QCoro::Task<RegisterResult> registering =
                vault.registerAccount(QString::fromLatin1(email), QString::fromLatin1(password));
            co_await registering;
            for (int i = 0; i < seededItems; ++i) {
                QCoro::Task<SaveOutcome> saving = vault.saveItem(newItem(QStringLiteral("Seed %1").arg(i)));
                co_await saving;
            }
            QApplication::quit();
            co_return;
        }
        // The cache keeps the session's token sealed: the unlock signs the program in again.
        QCoro::Task<> unlocking = vault.unlock(QString::fromLatin1(password));
        co_await unlocking;
        if (role == Role::biometrics) {
            QCoro::Task<> refreshing = vault.refreshBiometricAvailability();
            co_await refreshing;
            if (vault.canOfferBiometricUnlock())
                vault.enableBiometricUnlock();
            say(vault.isBiometricUnlockEnabled() ? "turned on" : "not turned on");
            QApplication::quit();
            co_return;
        }
        say(vault.needsSignIn() ? "signed out" : "ready");
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quit child: %s\n", error.what());
        QApplication::exit(3);
    }
}

// The exchange the test holds on the server; its failure once the program quits is expected.
QCoro::Task<> exchange(VaultClient& vault, Role role) {
    try {
        if (role == Role::sync) {
            QCoro::Task<SyncResult> syncing = vault.sync();
            co_await syncing;
        } else {
            QCoro::Task<SaveOutcome> saving = vault.saveItem(newItem(QStringLiteral("Unsaved")));
            co_await saving;
        }
    } catch (...) {
    }
}

// As the user does it: File › New Login, a name, Save, and at once a quit while the save runs.
QPointer<ItemEditorView> editThenQuit(QuiventraMacApp& program, const QByteArray& how) {
    MainWindow& window = program.mainWindow();
    window.findChild<QAction*>(QStringLiteral("command.newLogin"))->trigger();
    QPointer<ItemEditorView> editor;
    const bool opened = QTest::qWaitFor(
        [&] { return (editor = window.findChild<ItemEditorView*>(QStringLiteral("editor"))); });
    if (opened)
        editor->activateWindow(); // as the desktop gives a new sheet the focus
    if (!opened || !QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; })) {
        say("no editor");
        return editor;
    }
    QObject::connect(&editor->model(), &ItemEditorModel::savingChanged, editor, [editor] {
        if (!editor->model().saving())
            say("save ended");
    });
    auto* name = editor->findChild<GlassField*>(QStringLiteral("editor.name"));
    name->setFocus();
    QTest::keyClicks(name, QString::fromLatin1(editedName));
    QTest::mouseClick(editor->findChild<GlassButton*>(QStringLiteral("editor.save")), Qt::LeftButton);
    if (how == "key")
        QTest::keyClick(name, Qt::Key_Q, Qt::ControlModifier);
    else
        window.findChild<QAction*>(QStringLiteral("command.quit"))->trigger();
    const auto* note = editor->findChild<NoticeRow*>(QStringLiteral("editor.quitNote"));
    say(note && note->isVisibleTo(editor) ? qPrintable(QStringLiteral("note: ") + note->text()) : "no note");
    return editor;
}

void tellState(const ItemEditorView* editor) {
    if (!editor) {
        say("no editor");
        return;
    }
    const auto* error = editor->findChild<GlassText*>(QStringLiteral("editor.error"));
    say(qPrintable(QStringLiteral("error: ") + (error->isVisibleTo(editor) ? error->text() : QString())));
    say(qPrintable(QStringLiteral("name: ") +
                   editor->findChild<GlassField*>(QStringLiteral("editor.name"))->text()));
}

} // namespace

int run(int argc, char** argv) {
    const Role role = std::strcmp(argv[2], "signup") == 0       ? Role::signup
                      : std::strcmp(argv[2], "sync") == 0       ? Role::sync
                      : std::strcmp(argv[2], "edit") == 0       ? Role::edit
                      : std::strcmp(argv[2], "biometrics") == 0 ? Role::biometrics
                      : std::strcmp(argv[2], "prompt") == 0     ? Role::prompt
                                                                : Role::save;
    ProgramStart start(argc, argv);
    if (start.claimDataFolder())
        return 3;
    QuiventraMacApp& program = start.makeProgram();

    std::optional<QCoro::Task<>> signingIn;
    VaultClient& vault = program.app().vault();
    if (role == Role::prompt) // the unlock screen asks for system authentication by itself
        QObject::connect(&vault, &VaultClient::stateChanged, [&vault] {
            if (vault.state() == VaultClient::State::unlocked)
                say("ready");
        });
    else
        signingIn = signIn(vault, role);
    std::optional<QCoro::Task<>> running;
    QPointer<ItemEditorView> editor;
    QFile commands;
    commands.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered);
    QSocketNotifier arrived(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&arrived, &QSocketNotifier::activated, [&] {
        const QByteArray command = commands.readLine().trimmed();
        if (command == "go")
            running = exchange(vault, role);
        else if (command.startsWith("go "))
            editor = editThenQuit(program, command.mid(3));
        else if (command == "state")
            tellState(editor);
        else // "quit", or the test went
            QApplication::quit();
    });
    return QApplication::exec();
}

} // namespace quiventra::test::QuitChild
