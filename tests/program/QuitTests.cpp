// Quitting the program while an exchange runs: the program of main.cpp, started again and again as
// a child of this test on one data folder, unlocks, begins a sync or a save whose reply the server
// holds back, and is quit while the exchange waits. Each time it ends at once and by itself, with
// status 0, and leaves the cache whole: it reads back with every item it held. A quit asked for
// while the item editor saves waits for that save instead, and one while a system-authentication
// prompt waits ends the program at once.
#include "QuitChild.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/EnclaveHelper.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/ServerRequests.h"

#include "QuiventraKit/engine/cache/FileVaultStorage.h"
#include "QuiventraKit/platform/PolkitLocalAuthentication.h"
#include "QuiventraKit/platform/VaultPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace quiventra;
using namespace quiventra::test;

namespace {

constexpr int quits = 20;
// Far longer than a program takes to end: a program that waited for the reply would still run
// when the test gives up on it.
constexpr int heldMs = 60000;
constexpr int endsWithinMs = 20000;

bool eventually(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 30000);
}

class QuitMidExchange : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        server = std::make_unique<DevServerProcess>();
        bus = std::make_unique<PrivateBus>();
        QSettings settings(QDir(qEnvironmentVariable("XDG_CONFIG_HOME"))
                               .filePath(QStringLiteral("Quiventra/Quiventra.conf")),
                           QSettings::IniFormat);
        settings.setValue(QStringLiteral("serverURL"), QString::fromStdString(server->baseUrl()));
        settings.sync();

        QProcess signup;
        start(signup, "signup");
        ASSERT_TRUE(ends(signup, 60000));
        ASSERT_EQ(signup.exitStatus(), QProcess::NormalExit);
        ASSERT_EQ(signup.exitCode(), 0);
        const std::optional<CachedVault> cache = cached();
        ASSERT_TRUE(cache);
        ASSERT_EQ(cache->items.size(), QuitChild::seededItems);
    }
    static void TearDownTestSuite() {
        bus.reset();
        server.reset();
    }

    // On the test's bus, which also stands in for the system bus unless another is given.
    static void start(QProcess& program, const char* role, const QString& systemBus = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DBUS_SESSION_BUS_ADDRESS", bus->address());
        environment.insert("DBUS_SYSTEM_BUS_ADDRESS", systemBus.isEmpty() ? bus->address() : systemBus);
        program.setProcessEnvironment(environment);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        tieToTestProcess(program);
        program.start(QCoreApplication::applicationFilePath(), {QuitChild::flag, QString::fromLatin1(role)});
        ASSERT_TRUE(program.waitForStarted(10000));
    }

    // Whether the program ends within `ms` or has ended already: waitForFinished() alone is false for a
    // program that ended on its own while the test waited for its last line.
    static bool ends(QProcess& program, int ms) {
        return program.state() == QProcess::NotRunning || program.waitForFinished(ms);
    }

    // The child's next line; empty when it said nothing more in time.
    static QByteArray nextLine(QProcess& program) {
        eventually([&] { return program.canReadLine() || program.state() != QProcess::Running; });
        return program.readLine();
    }

    static std::optional<CachedVault> cached() {
        return FileVaultStorage(VaultPaths::cacheDirectory(VaultPaths::appGroup),
                                VaultPaths::privateDirectory())
            .load();
    }

    // Starts the program `quits` times; each unlocks, begins its exchange, which the server holds,
    // and is quit once the request has reached the server.
    static void quitWhileHeld(const char* role, const char* method, const char* path) {
        const std::string hold = std::string(R"({"method":")") + method + R"(","pathPrefix":")" + path +
                                 R"(","mode":"reply","status":503,"delayMs":)" + std::to_string(heldMs) + "}";
        const std::optional<CachedVault> before = cached();
        ASSERT_TRUE(before);
        const QStringList held = before->items.keys();
        for (int quit = 1; quit <= quits; ++quit) {
            SCOPED_TRACE(quit);
            QProcess program;
            start(program, role);
            ASSERT_TRUE(
                eventually([&] { return program.canReadLine() || program.state() != QProcess::Running; }));
            ASSERT_EQ(program.readLine(), "ready\n");

            server->clearScripts();
            server->clearRequestLog();
            server->scriptReply(hold);
            program.write("go\n");
            ASSERT_TRUE(eventually([&] {
                return !requestsTo(*server, QString::fromLatin1(method), QString::fromLatin1(path)).isEmpty();
            }));
            program.write("quit\n");

            ASSERT_TRUE(ends(program, endsWithinMs)) << "the program still runs after it was quit";
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "it crashed";
            EXPECT_EQ(program.exitCode(), 0);
            const std::optional<CachedVault> cache = cached();
            ASSERT_TRUE(cache);
            EXPECT_EQ(cache->items.keys(), held);
            EXPECT_EQ(cache->account.email, QString::fromLatin1(QuitChild::email));
        }
        server->clearScripts();
    }

    static inline std::unique_ptr<DevServerProcess> server;
    static inline std::unique_ptr<PrivateBus> bus;
};

TEST_F(QuitMidExchange, AQuitAskedForDuringAnEditorsSaveWaitsForItThenEndsTheProgram) {
    for (const char* how : {"key", "menu"}) {
        SCOPED_TRACE(how);
        const qsizetype itemsBefore = cached()->items.size();
        QProcess program;
        start(program, "edit");
        ASSERT_EQ(nextLine(program), "ready\n");
        server->clearScripts();
        program.write(QByteArray("go ") + how + "\n");
        EXPECT_EQ(nextLine(program), "note: Quiventra will quit once this item is saved.\n");

        ASSERT_TRUE(ends(program, endsWithinMs)) << "the quit was dropped";
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        const std::optional<CachedVault> cache = cached();
        ASSERT_TRUE(cache);
        EXPECT_EQ(cache->items.size(), itemsBefore + 1); // the item the quit waited for
    }
}

TEST_F(QuitMidExchange, AQuitAskedForDuringAnEditorsSaveThatFailsIsDroppedAndTheEditorKeepsTheItem) {
    QProcess program;
    start(program, "edit");
    ASSERT_EQ(nextLine(program), "ready\n");
    server->clearScripts();
    server->scriptReply(R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "status": 503, "times": 0,
        "body": {"error": {"code": "unavailable", "message": "The vault store is busy."}}})");
    program.write("go menu\n");
    EXPECT_EQ(nextLine(program), "note: Quiventra will quit once this item is saved.\n");
    EXPECT_EQ(nextLine(program), "save ended\n");

    program.write("state\n");
    EXPECT_EQ(nextLine(program), "error: The vault store is busy.\n");
    EXPECT_EQ(nextLine(program), QByteArray("name: ") + QuitChild::editedName + "\n");
    program.write("quit\n");
    ASSERT_TRUE(ends(program, endsWithinMs));
    EXPECT_EQ(program.exitCode(), 0);
    server->clearScripts();
}

TEST_F(QuitMidExchange, QuittingInTheMiddleOfASyncEndsTheProgramCleanly) {
    quitWhileHeld("sync", "GET", "/api/v1/sync");
}

TEST_F(QuitMidExchange, QuittingInTheMiddleOfASaveEndsTheProgramCleanly) {
    quitWhileHeld("save", "PUT", "/api/v1/items/");
}

// Quit while the system-authentication prompt waits: the unlock by system authentication turned on
// through the enclave helper, the next start's unlock screen asks for it, the stand-in Polkit never
// answers, and the program, quit while its prompt waits, ends at once (a program that waited for the
// prompt would wait for minutes, long after the test gave up on it). The start after it asks again,
// and unlocks once the system authentication says yes.
TEST_F(QuitMidExchange, AQuitWhileASystemAuthenticationPromptWaitsEndsTheProgramAtOnce) {
    EnclaveHelper helper;
    helper.polkit().setKnownActions({PolkitLocalAuthentication::unlockActionId});
    QProcess turningOn;
    start(turningOn, "biometrics", helper.busAddress());
    ASSERT_EQ(nextLine(turningOn), "turned on\n");
    ASSERT_TRUE(ends(turningOn, endsWithinMs));

    helper.polkit().holdChecks();
    QProcess asking;
    start(asking, "prompt", helper.busAddress());
    ASSERT_TRUE(helper.polkit().waitForHeldCheck()) << "no prompt";
    asking.write("quit\n");
    const bool ended = ends(asking, endsWithinMs);
    EXPECT_TRUE(ended) << "the program still waits for its prompt";
    if (!ended)
        stopProcess(asking);
    EXPECT_EQ(asking.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(asking.exitCode(), 0);

    helper.polkit().releaseHeldChecks();
    helper.polkit().setAllowed({PolkitLocalAuthentication::unlockActionId});
    QProcess next;
    start(next, "prompt", helper.busAddress());
    EXPECT_EQ(nextLine(next), "ready\n");
    next.write("quit\n");
    EXPECT_TRUE(ends(next, endsWithinMs));
}

} // namespace
