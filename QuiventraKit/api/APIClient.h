#pragma once

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/api/Account.h"
#include "QuiventraKit/api/AgentSummary.h"
#include "QuiventraKit/api/Device.h"
#include "QuiventraKit/api/DeviceType.h"
#include "QuiventraKit/api/HTTPRequest.h"
#include "QuiventraKit/api/LoginResponse.h"
#include "QuiventraKit/api/NetworkSession.h"
#include "QuiventraKit/api/PreloginResponse.h"
#include "QuiventraKit/api/RegisterResponse.h"
#include "QuiventraKit/api/RequestCancellation.h"
#include "QuiventraKit/api/ResendVerificationResponse.h"
#include "QuiventraKit/api/SignupPolicy.h"
#include "QuiventraKit/api/SyncResponse.h"
#include "QuiventraKit/api/TwoFactorSetup.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace quiventra {

// The stateless client of the sync server: one operation per endpoint. It holds the server address,
// the network session it borrows and the reply size limits; the engine builds one per request.
// Every operation runs off the calling thread and fails with APIError (a request body that cannot be
// encoded passes its own failure).
//
// Spread over APIClient.cpp (building and sending a request), APIClientAccount.cpp,
// APIClientDevices.cpp and APIClientRows.cpp (the endpoints), ErrorReplies.cpp (reading a refusal)
// and RetryAfter.cpp (its Retry-After header).
class APIClient {
public:
    struct ResponseLimits {
        qint64 standard = 1048576; // every reply but a sync page: 1 MiB
        qint64 sync = 35651584;    // a sync page: 34 MiB
        static ResponseLimits defaults() { return {}; }
        bool operator==(const ResponseLimits&) const = default;
    };

    struct Health {
        bool ok = false;
        QString version;
        bool operator==(const Health&) const = default;
    };

    static constexpr std::chrono::milliseconds mailTimeout{45000};
    static constexpr std::chrono::milliseconds requestTimeout{60000};
    static constexpr int syncPageLimit = 500;

    APIClient(QUrl baseURL, std::shared_ptr<NetworkSession> session,
              ResponseLimits responseLimits = ResponseLimits::defaults());

    // A new session on the live transport (curl), made by the live configuration
    // (engine/VaultConfigurationLive.cpp), the one place that builds live platform objects.
    static std::shared_ptr<NetworkSession> makeDefaultSession();

    const QUrl& baseURL() const { return m_baseURL; }
    const std::shared_ptr<NetworkSession>& session() const { return m_session; }
    const ResponseLimits& responseLimits() const { return m_limits; }
    // The requests of this client end with `cancellation` (RequestCancellation); none: they end
    // only with their exchange.
    void setCancellation(std::shared_ptr<RequestCancellation> cancellation);
    const std::shared_ptr<RequestCancellation>& cancellation() const { return m_cancellation; }

    // Account and sign-in.
    QCoro::Task<Health> health() const;
    QCoro::Task<PreloginResponse> prelogin(QString email) const;
    QCoro::Task<RegisterResponse> registerAccount(QString email, QString authKey, QString salt, KdfParams kdf,
                                                  QString protectedVaultKey,
                                                  std::optional<QString> inviteCode) const;
    QCoro::Task<QString> registerAccount(QString email, QString authKey, QString salt, KdfParams kdf,
                                         QString protectedVaultKey) const;
    QCoro::Task<SignupPolicy> signupPolicy() const;
    QCoro::Task<void> verifyEmail(QString token, QString code) const;
    QCoro::Task<ResendVerificationResponse> resendVerificationEmail(QString token) const;
    QCoro::Task<LoginResponse> login(QString email, QString authKey, QString deviceName,
                                     DeviceType deviceType, std::optional<QString> totpCode) const;
    QCoro::Task<void> logout(QString token) const;
    QCoro::Task<Account> me(QString token) const;
    QCoro::Task<void> changePassword(QString token, QString currentAuthKey, QString newAuthKey,
                                     QString newSalt, KdfParams newKdf, QString newProtectedVaultKey) const;
    QCoro::Task<void> deleteAccount(QString token, QString authKey) const;
    QCoro::Task<TwoFactorSetup> twoFactorSetup(QString token) const;
    QCoro::Task<QStringList> twoFactorEnable(QString token, QString code, QString authKey) const;
    QCoro::Task<void> twoFactorDisable(QString token, QString authKey, QString code) const;

    // Sync and rows.
    QCoro::Task<SyncResponse> sync(QString token, qint64 since, qint64 limit) const;
    QCoro::Task<qint64> putItem(QString token, QString id, QString data, std::optional<qint64> baseRevision,
                                std::optional<QString> vaultID = std::nullopt) const;
    QCoro::Task<qint64> putFolder(QString token, QString id, QString data, std::optional<qint64> baseRevision,
                                  std::optional<QString> vaultID = std::nullopt) const;
    QCoro::Task<qint64> putVault(QString token, QString id, QString data, QString protectedKey,
                                 std::optional<qint64> baseRevision) const;
    QCoro::Task<qint64> deleteItem(QString token, QString id, std::optional<qint64> baseRevision) const;
    QCoro::Task<qint64> deleteFolder(QString token, QString id, std::optional<qint64> baseRevision) const;
    QCoro::Task<qint64> deleteVault(QString token, QString id, std::optional<qint64> baseRevision) const;

    // Agents and devices.
    QCoro::Task<QList<AgentSummary>> agents(QString token) const;
    QCoro::Task<void> revokeAgent(QString token, QString id) const;
    QCoro::Task<QList<Device>> devices(QString token) const;
    QCoro::Task<void> revokeDevice(QString token, QString id) const;

    // Reading of error replies, also used by the fuzz targets.
    static APIError decodeError(int status, const QByteArray& data);
    static std::optional<double> retryAfter(const HTTPExchange& reply, const QDateTime& now);

    // Canonical lower-case UUID text, else "Invalid id."; "default" as a vault is refused too.
    static QString pathID(const QString& id);
    static QString vaultPathID(const QString& id);

    // One operation of the request recipe.
    struct Operation {
        QByteArray method;
        QString path;
        std::optional<QString> token;
        QList<QPair<QString, QString>> query;
        std::optional<QByteArray> body; // compact JSON
        std::optional<std::chrono::milliseconds> timeout;
        bool syncLimit = false;
        bool underAPI = true;    // false only for the health probe
        bool secretBody = false; // HTTPRequest::secretBody

        static Operation make(QByteArray method, QString path, std::optional<QString> token = std::nullopt,
                              std::optional<QByteArray> body = std::nullopt) {
            return {std::move(method), std::move(path), std::move(token), {}, std::move(body), std::nullopt};
        }
    };
    struct Reply {
        int status = 0;
        QByteArray body;
    };

    HTTPRequest buildRequest(const Operation& operation) const;
    // Builds, sends and reads one operation on the calling thread; a 2xx reply or an APIError.
    Reply send(const Operation& operation) const;
    // The reply body read by `read`; any failure becomes "invalid_response" with the reply's status.
    template <typename T, typename Reader> static T decodeReply(const Reply& reply, Reader read);
    // The same for a reader of the body's bytes.
    template <typename T, typename Reader> static T decodeBody(const Reply& reply, Reader read);

private:
    QCoro::Task<void> sendNoContent(Operation operation) const;

    QUrl m_baseURL;
    std::shared_ptr<NetworkSession> m_session;
    ResponseLimits m_limits;
    std::shared_ptr<RequestCancellation> m_cancellation;
};

} // namespace quiventra

#include "QuiventraKit/api/APIClientDetail.h"
