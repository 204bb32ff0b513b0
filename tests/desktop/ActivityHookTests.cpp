/*
 * Checks that system notifications and user input reach the app's auto-lock through the activity
 * monitor. The suite starts private D-Bus buses with mocks of logind and three screen savers, and
 * each test connects fresh event sources to them and hands these to a new monitor. A mock's signal
 * then travels over the bus to a source, from there to the monitor and on to the app, where the
 * tests look at the vault state and the auto-lock times. The clock is the fixture's own and moves
 * by advance(), so times can be compared for equality.
 */
#include "DBusMock.h"
#include "tests/appmodel/AppModelFixture.h"

#include "App/desktop/LogindEvents.h"
#include "App/desktop/MacActivityMonitor.h"
#include "App/desktop/ScreenSaverEvents.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTimer>
#include <QWheelEvent>

using namespace quiventra;
using namespace quiventra::test;
using State = VaultClient::State;

namespace {

const QString sessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");

// Private system and session buses with logind's mock and the three screen savers, shared by the
// tests of this suite.
struct DesktopBuses {
    // The buses are declared before the mocks on purpose: members are built in this order and
    // destroyed in reverse, so each mock starts on a running bus and is gone before its bus.
    PrivateBus system;
    PrivateBus session;
    DBusMock logind =
        DBusMock::withTemplate(system, DBusMock::Bus::system, "logind", "org.freedesktop.login1");
    DBusMock freedesktop =
        DBusMock::plainObject(session, "org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver",
                              "org.freedesktop.ScreenSaver");
    DBusMock gnome = DBusMock::plainObject(session, "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver",
                                           "org.gnome.ScreenSaver");
    DBusMock xfce = DBusMock::plainObject(session, "org.xfce.ScreenSaver", "/org/xfce/ScreenSaver",
                                          "org.xfce.ScreenSaver");

    DesktopBuses() {
        // The caller's own session is "auto", which this logind resolves to session c1.
        logind.call("/org/freedesktop/login1", "AddMethod",
                    {"org.freedesktop.login1.Manager", "GetSession", "s", "o",
                     "ret = '/org/freedesktop/login1/session/' + ('c1' if args[0] == 'auto' else args[0])"});
        logind.call("/org/freedesktop/login1", "AddSession", {"c1", "seat0", 1000u, "ann", true});
    }
};

class ActivityHooks : public AppModelTest {
protected:
    // One set for the whole suite, since starting buses and mock services for every test would be
    // slow.
    static inline DesktopBuses* buses = nullptr;
    static void SetUpTestSuite() { buses = new DesktopBuses; }
    static void TearDownTestSuite() {
        delete buses;
        buses = nullptr;
        // Qt keeps connections by name, and connectToBus() with a known name returns the existing
        // one. The tests of the suite therefore share these two connections until they are dropped
        // here.
        QDBusConnection::disconnectFromBus("hooks-system");
        QDBusConnection::disconnectFromBus("hooks-session");
    }

    // Not owned: the sources themselves move into the monitor in SetUp(), so both pointers are
    // good only while the monitor lives.
    LogindEvents* logind = nullptr;
    ScreenSaverEvents* screenSavers = nullptr;
    std::unique_ptr<MacActivityMonitor> monitor;

    void SetUp() override {
        AppModelTest::SetUp();
        MacActivityMonitor::Sources sources;
        auto logindEvents = std::make_unique<LogindEvents>(
            QDBusConnection::connectToBus(buses->system.address(), "hooks-system"));
        auto screenSaverEvents = std::make_unique<ScreenSaverEvents>(
            QDBusConnection::connectToBus(buses->session.address(), "hooks-session"));
        // Taken before the moves below, which leave the unique_ptrs empty.
        logind = logindEvents.get();
        screenSavers = screenSaverEvents.get();
        sources.push_back(std::move(logindEvents));
        sources.push_back(std::move(screenSaverEvents));
        monitor = std::make_unique<MacActivityMonitor>(*app);
        monitor->listen(std::move(sources));
        // The source learns its session path over the bus, so this waits until "auto" has been
        // resolved to c1, the path that the session notifications are sent on.
        ASSERT_TRUE(eventually([&] { return logind->sessionPath() == sessionPath; }));
        unlockApp();
        ASSERT_FALSE(app->setBiometricUnlock(true)); // later unlocks skip the password's key derivation
    }

    void TearDown() override {
        // The monitor holds on to the app it was built with, so it goes before the base class
        // tears down.
        monitor.reset();
        AppModelTest::TearDown();
    }

    void unlockQuickly() {
        if (vault().state() != State::unlocked)
            awaitTask(vault().unlockWithBiometrics("Unlock"));
        // Starts every round with fresh activity, whether or not an unlock was needed.
        app->userDidInteract();
    }

    // One kind of system notification, sent on its lock side or its wake side.
    struct Notification {
        const char* name;
        DeviceEventSource* source;
        // True sends the lock side and false the wake side, whatever form the signal itself takes.
        std::function<void(bool locking)> send;
    };

    std::vector<Notification> notifications() {
        const auto screenSaver = [](const DBusMock& mock, const char* path, const char* interface) {
            // The mock is captured by reference, which holds because the mocks live in the suite's
            // buses and outlast every notification.
            return [&mock, path, interface](bool locking) {
                mock.emitSignal(path, interface, "ActiveChanged", "b", {locking});
            };
        };
        return {
            {"system sleep", logind,
             [](bool locking) {
                 buses->logind.emitSignal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                          "PrepareForSleep", "b", {locking});
             }},
            {"session lock", logind,
             [](bool locking) {
                 // Lock and Unlock are two signals without arguments, where the other sources send
                 // one signal with a flag.
                 buses->logind.emitSignal(sessionPath, "org.freedesktop.login1.Session",
                                          locking ? "Lock" : "Unlock", "", {});
             }},
            {"switch to another user", logind,
             [](bool locking) {
                 // A switch of user shows as a property change, and the sense is reversed: locking
                 // means that Active becomes false.
                 buses->logind.call(sessionPath, "UpdateProperties",
                                    {"org.freedesktop.login1.Session", QVariantMap{{"Active", !locking}}});
             }},
            {"freedesktop screen saver", screenSavers,
             screenSaver(buses->freedesktop, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver")},
            {"GNOME screen saver", screenSavers,
             screenSaver(buses->gnome, "/org/gnome/ScreenSaver", "org.gnome.ScreenSaver")},
            {"Xfce screen saver", screenSavers,
             screenSaver(buses->xfce, "/org/xfce/ScreenSaver", "org.xfce.ScreenSaver")},
        };
    }

    // Sends and waits until the source passed it on; the monitor hears it before the spy does.
    static void deliver(const Notification& notification, bool locking) {
        // The spy exists before the signal is sent, so it cannot miss it. It is connected after
        // the monitor, and Qt calls receivers in the order they connected, so the monitor has
        // already reacted when the wait ends.
        QSignalSpy heard(notification.source,
                         locking ? &DeviceEventSource::lockedOrAsleep : &DeviceEventSource::awake);
        notification.send(locking);
        // A failed assertion returns from this helper only; the calling test records the failure
        // and goes on.
        ASSERT_TRUE(heard.wait(5000));
    }
};

} // namespace

TEST_F(ActivityHooks, EverySleepOrScreenLockLocksUnderCloseAndNotUnderNever) {
    for (const Notification& notification : notifications()) {
        SCOPED_TRACE(notification.name);
        unlockQuickly();
        app->setAutoLock(AutoLockPolicy::never);
        deliver(notification, true);
        EXPECT_EQ(vault().state(), State::unlocked);
        // Under never the vault stays open, yet the moment of leaving is still recorded.
        EXPECT_EQ(app->autoLock().backgroundedAt(), now);

        app->setAutoLock(AutoLockPolicy::onAppClose);
        // The same signal again, with the vault still open from the first, so only the changed
        // policy can account for the lock.
        deliver(notification, true);
        EXPECT_EQ(vault().state(), State::locked);
    }
}

TEST_F(ActivityHooks, EveryWakeOrUnlockRechecksTheIdleLimit) {
    for (const Notification& notification : notifications()) {
        SCOPED_TRACE(notification.name);
        unlockQuickly();
        app->setAutoLock(AutoLockPolicy::never);
        // Twenty minutes would exceed the limit used further down, but never has no limit, so this
        // wake must leave the vault open.
        advance(20 * 60);
        deliver(notification, false);
        EXPECT_EQ(vault().state(), State::unlocked);
        EXPECT_EQ(app->autoLock().lastActivity(), now); // the return counts as activity
        settle();

        app->setAutoLock(AutoLockPolicy::fifteenMinutes);
        // Twenty minutes since the activity recorded by the first wake, against a limit of
        // fifteen: the idle check has to come before the return counts as activity, or the vault
        // would stay open.
        advance(20 * 60);
        deliver(notification, false);
        EXPECT_EQ(vault().state(), State::locked);
        EXPECT_TRUE(app->autoBiometricsAllowed());
    }
}
TEST_F(ActivityHooks, KeyPressesClicksAndTheWheelAreActivityButMovesAreNot) {
    QLineEdit field;
    field.show();
    const auto idle = [&] {
        advance(60);
        return now;
    };

    const QDateTime before = app->autoLock().lastActivity();
    idle();
    QTest::mouseMove(&field, QPoint(5, 5));
    // A release without a press, so that neither it nor the move before it can hide behind a
    // click.
    QTest::mouseRelease(&field, Qt::LeftButton);
    EXPECT_EQ(app->autoLock().lastActivity(), before);

    QTest::keyClick(&field, Qt::Key_A);
    EXPECT_EQ(app->autoLock().lastActivity(), now);
    EXPECT_EQ(field.text(), "a"); // the key still reaches the field

    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
        // The clock moves on for every button, so the time left by the previous press cannot
        // satisfy this check.
        const QDateTime at = idle();
        QTest::mousePress(&field, button, {}, QPoint(5, 5));
        EXPECT_EQ(app->autoLock().lastActivity(), at);
        QTest::mouseRelease(&field, button, {}, QPoint(5, 5));
    }

    const QDateTime turned = idle();
    // An angle delta of 120 is one notch of an ordinary mouse wheel.
    QWheelEvent wheel(QPointF(5, 5), field.mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&field, &wheel);
    EXPECT_EQ(app->autoLock().lastActivity(), turned);

    // Without the monitor, input is no longer watched.
    monitor.reset();
    idle();
    QTest::keyClick(&field, Qt::Key_B);
    // The clock is a minute further on, but the last activity stays at the turn of the wheel.
    EXPECT_EQ(app->autoLock().lastActivity(), turned);
}

TEST_F(ActivityHooks, QuittingRemovesACopiedSecretButLeavesOthersCopies) {
    app->itemActions().copy("hunter2", "Password", true);
    // The timer fires once exec() is running; a quit() called before the loop starts would have no
    // effect. Leaving the loop emits aboutToQuit, as in a real exit.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_TRUE(pasteboard.contents().isEmpty());

    app->itemActions().copy("hunter2", "Password", true);
    // Replaces the copied secret with text from another program, which quitting must leave alone.
    pasteboard.writeFromElsewhere("their text");
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
    EXPECT_EQ(pasteboard.text(u"text/plain"), "their text");
}
