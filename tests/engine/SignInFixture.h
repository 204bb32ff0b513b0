#pragma once

// An engine against a fresh local server, with memory stores and a wall clock the test can move.

#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/cache/MemoryVaultStorage.h"
#include "QuiventraKit/security/MemoryBiometricKeyStore.h"
#include "QuiventraKit/security/MemorySessionTokenStore.h"
#include "tests/support/AwaitTask.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/ServerRequests.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <memory>

namespace quiventra::test {

// Runs the task to its end on an event loop; its failure is rethrown.
template <typename T> T await(QCoro::Task<T> task) {
    return test::awaitTask(std::move(task));
}

// The failure of a task, as the given type; the test fails when the task succeeds or throws another type.
template <typename Error, typename T> Error failureOf(QCoro::Task<T> task) {
    try {
        await(std::move(task));
    } catch (const Error& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
        throw;
    }
    ADD_FAILURE() << "the task succeeded";
    throw std::runtime_error("no failure");
}

// One API request as the server logged it.
struct LoggedRequest {
    QString method;
    QString path;
    QJsonObject body;
    QString bearer; // the token after "Bearer ", or empty
};

inline QString apiPath(const char* path) {
    return QStringLiteral("/api/v1/") + QLatin1String(path);
}

class SignInFixture {
public:
    static constexpr const char* password = "correct horse battery staple";

    explicit SignInFixture(test::DevServerProcess::Options options = {})
        : server(std::move(options)), storage(std::make_shared<MemoryVaultStorage>()),
          biometrics(std::make_shared<MemoryBiometricKeyStore>(BiometricAvailability::unavailable())),
          tokens(std::make_shared<MemorySessionTokenStore>()), session(APIClient::makeDefaultSession()) {
        test::application();
    }

    QUrl serverURL() const { return QUrl(QString::fromStdString(server.baseUrl())); }

    // The engine, built on first use from the fixture's stores (replace them before that).
    VaultClient& client() {
        if (!m_client) {
            VaultClient::Configuration configuration(storage, biometrics, QStringLiteral("Test device"),
                                                     DeviceType::macos, session, serverURL());
            configuration.tokens = tokens;
            configuration.offlineOnly = offlineOnly;
            VaultClient::Clocks clocks;
            clocks.wallClock = [clock = m_clock] {
                return clock->now();
            };
            m_client = std::make_unique<VaultClient>(std::move(configuration), clocks);
        }
        return *m_client;
    }

    // Moves the engine's wall clock (not the server's); a frozen clock stands still otherwise.
    void advanceWallClock(qint64 seconds) { m_clock->skewMs += seconds * 1000; }
    void freezeWallClock() { m_clock->frozen = QDateTime::currentDateTimeUtc(); }
    QDateTime wallNow() const { return m_clock->now(); }

    APIClient api() const { return APIClient(serverURL(), session); }

    std::vector<LoggedRequest> requests() const {
        std::vector<LoggedRequest> result;
        for (const QJsonValue& entry : test::loggedRequests(server)) {
            const QJsonObject o = entry.toObject();
            const QString bearer = test::headerOf(o, "Authorization").value_or(QString()).mid(7);
            result.push_back({o["method"].toString(), o["path"].toString(), test::bodyOf(o), bearer});
        }
        return result;
    }
    std::vector<LoggedRequest> requests(const QString& path) const {
        std::vector<LoggedRequest> result;
        for (LoggedRequest& request : requests())
            if (request.path == path)
                result.push_back(std::move(request));
        return result;
    }

    QString lastCode(const QString& email) const {
        const std::optional<std::string> code = server.lastEmailCode(email.toStdString());
        return code ? QString::fromStdString(*code) : QString();
    }

    test::DevServerProcess server;
    std::shared_ptr<VaultStorage> storage;
    std::shared_ptr<BiometricKeyStore> biometrics;
    std::shared_ptr<SessionTokenStore> tokens;
    std::shared_ptr<NetworkSession> session;
    bool offlineOnly = false;

private:
    struct WallClock {
        qint64 skewMs = 0;
        QDateTime frozen;
        QDateTime now() const {
            return (frozen.isValid() ? frozen : QDateTime::currentDateTimeUtc()).addMSecs(skewMs);
        }
    };
    std::shared_ptr<WallClock> m_clock = std::make_shared<WallClock>();
    std::unique_ptr<VaultClient> m_client;
};

} // namespace quiventra::test
