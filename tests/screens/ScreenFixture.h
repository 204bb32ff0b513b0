#pragma once

#include "tests/appmodel/AppModelFixture.h"
#include "tests/desktop/DesktopFixture.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassRoot.h"
#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

namespace quiventra::test {

// The server's address as a user types it.
inline QString addressOf(const DevServerProcess& server) {
    return QString::fromStdString(server.baseUrl());
}

// A scripted refusal of the server: the status and error code on the next request to the path.
inline void refuse(const DevServerProcess& server, const char* path, int status, const char* code) {
    server.scriptReply(QStringLiteral(R"({"path": "/api/v1/%1", "status": %2, "body": {"error": {"code": "%3",
        "message": "Refused."}}})")
                           .arg(QLatin1String(path))
                           .arg(status)
                           .arg(QLatin1String(code))
                           .toStdString());
}

// The user text the client shows for a refusal with this code.
inline QString refusalText(int status, const char* code) {
    return APIError(status, QString::fromLatin1(code), QStringLiteral("Refused.")).errorDescription();
}

// The sign-in, confirmation and unlock screens over an app model on the local server, in a window with
// the glass backdrop as the main window shows them. The engine's wall clock is the test's clock, so
// countdowns and expiries move only when the test moves them. Each test starts the app signed out
// (a device without an account; the account of the fixture exists on the server) or locked.
class ScreenTest : public AppModelTest {
protected:
    std::unique_ptr<QWidget> window;

    ScreenTest() { engineOnTestClock = true; }

    void SetUp() override {
        AppModelTest::SetUp();
        app.reset();
    }

    void TearDown() override {
        window.reset();
        deleteDiscarded();
        AppModelTest::TearDown();
    }

    // The app on a device that has no account.
    void startSignedOut() {
        storage = std::make_shared<MemoryVaultStorage>();
        app = makeApp();
    }

    // The app on the device with the fixture's account, locked.
    void startLocked() { app = makeApp(); }

    // Shows the screen in a window of the main window's default size; the screen is returned.
    template <typename Screen> Screen& show(Screen* screen) {
        window = std::make_unique<QWidget>();
        window->setObjectName("host");
        window->resize(1160, 740);
        GlassRoot::apply(window.get());
        new GlassBackdrop(false, window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return *screen;
    }

    template <typename T = QWidget> T* find(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_TRUE(found) << name;
        return found;
    }
    bool shown(const char* name) const {
        QWidget* found = window->findChild<QWidget*>(QString::fromLatin1(name));
        return found && found->isVisibleTo(window.get());
    }
    bool enabled(const char* name) const { return find(name)->isEnabled(); }
    QString text(const char* field) const { return find<QLineEdit>(field)->text(); }
    bool focused(const char* name) const { return QApplication::focusWidget() == find(name); }

    // Types into a field as the user does, one key after another; a character beyond ASCII comes as
    // the text of a key without a key code, as an input method sends it.
    void type(const char* field, const QString& text) {
        QLineEdit* edit = find<QLineEdit>(field);
        edit->setFocus();
        for (const QChar c : text) {
            if (c.unicode() < 0x80) {
                QTest::keyClick(edit, c.toLatin1());
                continue;
            }
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &release);
        }
    }
    void clear(const char* field) {
        QLineEdit* edit = find<QLineEdit>(field);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
    }
    void pressReturn(const char* name) { QTest::keyClick(find(name), Qt::Key_Return); }
    void click(const char* name) {
        QAbstractButton* button = find<QAbstractButton>(name);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

    int requestCount(const DevServerProcess& on, const char* method, const char* path) const {
        return int(requestsTo(on, QString::fromLatin1(method), QStringLiteral("/api/v1/") + path).size());
    }
};

} // namespace quiventra::test
