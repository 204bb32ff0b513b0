#include "App/design/PlatformAppearance.h"
#include "tests/support/PrivateBus.h"

#include <QDBusMessage>
#include <QProcessEnvironment>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

namespace quiventra {
namespace {

const QString portalService = "org.freedesktop.portal.Desktop";
const QString portalPath = "/org/freedesktop/portal/desktop";
const QString settingsInterface = "org.freedesktop.portal.Settings";

// python3-dbusmock standing in for the desktop portal's settings on a private session bus. Read
// answers as the portal does, with the value wrapped in two variants.
class SettingsPortal : public ::testing::Test {
protected:
    void SetUp() override {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
        mock.setProcessEnvironment(environment);
        mock.setStandardOutputFile(QProcess::nullDevice());
        mock.setStandardErrorFile(QProcess::nullDevice());
        test::tieToTestProcess(mock);
        // Debian's python3-dbusmock lives in the system interpreter.
        mock.start("/usr/bin/python3", {"-m", "dbusmock", portalService, portalPath, settingsInterface});
        ASSERT_TRUE(mock.waitForStarted(10000));
        ASSERT_TRUE(bus.waitForName(portalService));
        connectionName = "portal-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        ASSERT_TRUE(QDBusConnection::connectToBus(bus.address(), connectionName).isConnected());
    }

    void TearDown() override {
        QDBusConnection::disconnectFromBus(connectionName);
        test::stopProcess(mock);
    }

    QDBusConnection connection() const { return QDBusConnection(connectionName); }

    QDBusMessage callMock(const QString& method, const QVariantList& arguments) const {
        QDBusMessage call =
            QDBusMessage::createMethodCall(portalService, portalPath, "org.freedesktop.DBus.Mock", method);
        call.setArguments(arguments);
        return connection().call(call);
    }

    // Read gives these values for color-scheme and contrast (0 for any other key).
    void answer(uint scheme, uint contrast) const {
        const QString code =
            QString("ret = dbus.UInt32({'color-scheme': %1, 'contrast': %2}.get(args[1], 0), "
                    "variant_level=2)")
                .arg(scheme)
                .arg(contrast);
        const QDBusMessage reply = callMock("AddMethod", {QString(), "Read", "ss", "v", code});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    void emitChange(const QString& key, uint value) const {
        const QVariantList arguments = {
            QVariant::fromValue(QDBusVariant(QString("org.freedesktop.appearance"))),
            QVariant::fromValue(QDBusVariant(key)),
            QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(value))))};
        const QDBusMessage reply =
            callMock("EmitSignal", {settingsInterface, "SettingChanged", "ssv", arguments});
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    test::PrivateBus bus;
    QProcess mock;
    QString connectionName;
};

TEST_F(SettingsPortal, TheSchemeAndContrastAreReadFromThePortal) {
    answer(1, 1);
    Appearance::Values values = PlatformAppearance::read(connection());
    EXPECT_EQ(values.scheme, ColorScheme::dark);
    EXPECT_TRUE(values.increasedContrast);
    answer(2, 0);
    values = PlatformAppearance::read(connection());
    EXPECT_EQ(values.scheme, ColorScheme::light);
    EXPECT_FALSE(values.increasedContrast);
}

// The watcher starts to hear the portal once its bus has matched the portal's name to its owner, so a
// change is sent again until it arrives.
TEST_F(SettingsPortal, APortalChangeReachesTheAppearance) {
    Appearance appearance({});
    PlatformAppearance::follow(appearance, connection());
    const auto arrives = [&](const QString& key, uint value, auto applied) {
        return QTest::qWaitFor(
            [&] {
                emitChange(key, value);
                return applied();
            },
            5000);
    };
    EXPECT_TRUE(arrives("color-scheme", 1, [&] { return appearance.isDark(); }));
    EXPECT_TRUE(arrives("contrast", 1, [&] { return appearance.increasedContrast(); }));
    // "No preference" is light.
    EXPECT_TRUE(arrives("color-scheme", 0, [&] { return !appearance.isDark(); }));
}

TEST(PlatformAppearanceWithoutPortal, ABusWithoutThePortalFallsBackToThePalette) {
    test::PrivateBus bus;
    const QString name = "empty-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), name);
    ASSERT_TRUE(connection.isConnected());
    EXPECT_EQ(PlatformAppearance::read(connection).scheme, ColorScheme::light);
    QDBusConnection::disconnectFromBus(name);
}

// The start of the program asks the portal ahead on a worker; the appearance made later takes that
// answer, and a second read asks again.
TEST(PlatformAppearanceReadAhead, TheSessionsReadTakesWhatWasReadAheadAsAReadWouldGiveIt) {
    const Appearance::Values read = PlatformAppearance::read();
    PlatformAppearance::readAhead();
    EXPECT_EQ(PlatformAppearance::readSession(), read);
    EXPECT_EQ(PlatformAppearance::readSession(), read);
}

} // namespace
} // namespace quiventra
