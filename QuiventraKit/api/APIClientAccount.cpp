/*
 * Carries out the account, sign-in and two-factor endpoints. Most methods build their body, send
 * it and decode the reply inside the work given to detail::offThread, so all of that happens on a
 * pool thread. Methods with no result to read go through sendNoContent. Those that use keyBearing
 * build the body on the calling thread instead, because the key texts to be zeroed are the call's
 * own parameters.
 */
#include "QuiventraKit/api/APIClient.h"

#include "QuiventraKit/api/KdfParamsJSON.h"
#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"
#include "QuiventraKit/model/Wipe.h"

namespace quiventra {

namespace {

using Operation = APIClient::Operation;

// If a field cannot be read, the exception leaves through decodeReply, which reports it as
// "invalid_response" with the reply's status.
APIClient::Health readHealth(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    return {Wire::requiredFlag(o, "ok"), Wire::requiredText(o, "version")};
}

Account readMe(const JSONValue& value) {
    return Wire::requiredRecord<Account>(Wire::object(value), "account", &Account::fromJSON);
}

QStringList readRecoveryCodes(const JSONValue& value) {
    return Wire::requiredList<QString>(Wire::object(value), "recoveryCodes", &Wire::text);
}

// A request whose body carries authentication keys: the body is zeroed once it is sent
// (HTTPRequest::secretBody), and the texts of the keys it was made of are zeroed now.
Operation keyBearing(QByteArray method, QString path, const QString& token, const WireWriter& body,
                     std::initializer_list<QString*> keys) {
    // The keys must already be written into `body` when this is called, since their strings are of
    // no use afterwards. The pointers are to the caller's own parameters and must not be null.
    Operation operation = Operation::make(std::move(method), std::move(path), token, body.bytes());
    operation.secretBody = true;
    for (QString* key : keys)
        Wipe::release(*key);
    return operation;
}

} // namespace

QCoro::Task<APIClient::Health> APIClient::health() const {
    // The client is copied into the work, which can outlive the object the call was made on.
    // decodeReply is static, so the lambda needs no `this`.
    return detail::offThread<Health>(m_cancellation, [client = *this] {
        Operation operation = Operation::make("GET", "health");
        // Leaves out the "api/v1" pieces, so the probe goes to "health" directly under the base
        // path.
        operation.underAPI = false;
        return decodeReply<Health>(client.send(operation), &readHealth);
    });
}

QCoro::Task<PreloginResponse> APIClient::prelogin(QString email) const {
    return detail::offThread<PreloginResponse>(m_cancellation, [client = *this, email] {
        // Built inside the work, so a body that cannot be encoded fails the returned task like any
        // other error.
        WireWriter body;
        body.text("email", email);
        return decodeReply<PreloginResponse>(
            client.send(Operation::make("POST", "accounts/prelogin", std::nullopt, body.bytes())),
            &PreloginResponse::fromJSON);
    });
}

QCoro::Task<RegisterResponse> APIClient::registerAccount(QString email, QString authKey, QString salt,
                                                         KdfParams kdf, QString protectedVaultKey,
                                                         std::optional<QString> inviteCode) const {
    return detail::offThread<RegisterResponse>(m_cancellation, [=, client = *this] {
        WireWriter body;
        body.text("email", email).text("authKey", authKey).text("salt", salt);
        body.value("kdf", KdfParamsJSON::write(kdf)).text("protectedVaultKey", protectedVaultKey);
        // Without a code the key is left out of the body, not sent as null.
        if (inviteCode)
            body.text("inviteCode", *inviteCode);
        Operation operation = Operation::make("POST", "accounts/register", std::nullopt, body.bytes());
        // 45 seconds in place of the 60 that buildRequest uses when an operation sets no timeout.
        operation.timeout = mailTimeout;
        return decodeReply<RegisterResponse>(client.send(operation), &RegisterResponse::fromJSON);
    });
}

QCoro::Task<QString> APIClient::registerAccount(QString email, QString authKey, QString salt, KdfParams kdf,
                                                QString protectedVaultKey) const {
    // The explicit nullopt is a sixth argument and selects the overload above; with five arguments
    // this function would call itself.
    QCoro::Task<RegisterResponse> registering =
        registerAccount(std::move(email), std::move(authKey), std::move(salt), std::move(kdf),
                        std::move(protectedVaultKey), std::nullopt);
    const RegisterResponse response = co_await registering;
    co_return response.accountId;
}

QCoro::Task<SignupPolicy> APIClient::signupPolicy() const {
    return detail::offThread<SignupPolicy>(m_cancellation, [client = *this] {
        try {
            return decodeReply<SignupPolicy>(client.send(Operation::make("GET", "accounts/policy")),
                                             &SignupPolicy::fromJSON);
        } catch (const APIError& error) {
            // Only 404 is turned into a policy. A lost connection has status 0 and is rethrown,
            // and so is an unreadable 2xx reply, because decodeReply keeps that reply's own
            // status.
            if (error.status() == 404) // a server from before sign-up policies
                return SignupPolicy::legacy();
            throw;
        }
    });
}

QCoro::Task<void> APIClient::verifyEmail(QString token, QString code) const {
    // This is a plain function, not a coroutine: an exception while the body is written leaves the
    // call itself, before there is a task to await.
    WireWriter body;
    body.text("code", code);
    return sendNoContent(Operation::make("POST", "accounts/verify-email", token, body.bytes()));
}

QCoro::Task<ResendVerificationResponse> APIClient::resendVerificationEmail(QString token) const {
    return detail::offThread<ResendVerificationResponse>(m_cancellation, [client = *this, token] {
        // There is no body, so buildRequest adds no Content-Type header; the token alone tells the
        // server which account is meant.
        Operation operation = Operation::make("POST", "accounts/verify-email/resend", token);
        operation.timeout = mailTimeout;
        return decodeReply<ResendVerificationResponse>(client.send(operation),
                                                       &ResendVerificationResponse::fromJSON);
    });
}

QCoro::Task<LoginResponse> APIClient::login(QString email, QString authKey, QString deviceName,
                                            DeviceType deviceType, std::optional<QString> totpCode) const {
    return detail::offThread<LoginResponse>(m_cancellation, [=, client = *this] {
        WireWriter body;
        body.text("email", email).text("authKey", authKey).text("deviceName", deviceName);
        // The enum travels as its text form, which must match what the server accepts.
        body.text("deviceType", DeviceTypes::rawValue(deviceType));
        // As with the invite code above, an absent code means an absent key.
        if (totpCode)
            body.text("totpCode", *totpCode);
        return decodeReply<LoginResponse>(
            client.send(Operation::make("POST", "auth/login", std::nullopt, body.bytes())),
            &LoginResponse::fromJSON);
    });
}

QCoro::Task<void> APIClient::logout(QString token) const {
    // The session to end is named only by the bearer token in the Authorization header.
    return sendNoContent(Operation::make("POST", "auth/logout", token));
}

QCoro::Task<Account> APIClient::me(QString token) const {
    return detail::offThread<Account>(m_cancellation, [client = *this, token] {
        return decodeReply<Account>(client.send(Operation::make("GET", "accounts/me", token)), &readMe);
    });
}

QCoro::Task<void> APIClient::changePassword(QString token, QString currentAuthKey, QString newAuthKey,
                                            QString newSalt, KdfParams newKdf,
                                            QString newProtectedVaultKey) const {
    // The new key, its salt and KDF settings and the newly protected vault key go in one request,
    // so the server never receives one of them without the others.
    WireWriter body;
    body.text("currentAuthKey", currentAuthKey).text("newAuthKey", newAuthKey).text("newSalt", newSalt);
    body.value("newKdf", KdfParamsJSON::write(newKdf)).text("newProtectedVaultKey", newProtectedVaultKey);
    // Both keys are in the body by now, so keyBearing can zero the two parameters before the
    // request is even queued.
    return sendNoContent(
        keyBearing("POST", "accounts/change-password", token, body, {&currentAuthKey, &newAuthKey}));
}

QCoro::Task<void> APIClient::deleteAccount(QString token, QString authKey) const {
    WireWriter body;
    // Must come before keyBearing, which zeroes authKey.
    body.text("authKey", authKey);
    return sendNoContent(keyBearing("POST", "accounts/delete", token, body, {&authKey}));
}

QCoro::Task<TwoFactorSetup> APIClient::twoFactorSetup(QString token) const {
    return detail::offThread<TwoFactorSetup>(m_cancellation, [client = *this, token] {
        return decodeReply<TwoFactorSetup>(client.send(Operation::make("POST", "accounts/2fa/setup", token)),
                                           &TwoFactorSetup::fromJSON);
    });
}

QCoro::Task<QStringList> APIClient::twoFactorEnable(QString token, QString code, QString authKey) const {
    WireWriter body;
    body.text("code", code).text("authKey", authKey);
    // The operation is built in the lambda's capture list, which runs on the calling thread. The
    // work therefore holds only the finished operation; calling keyBearing inside the lambda would
    // need a further copy of authKey there and would leave this parameter unwiped.
    return detail::offThread<QStringList>(
        m_cancellation,
        [client = *this, operation = keyBearing("POST", "accounts/2fa/enable", token, body, {&authKey})] {
            return decodeReply<QStringList>(client.send(operation), &readRecoveryCodes);
        });
}

QCoro::Task<void> APIClient::twoFactorDisable(QString token, QString authKey, QString code) const {
    WireWriter body;
    body.text("authKey", authKey).text("code", code);
    // Only the key is zeroed; the one-time code is not in the list.
    return sendNoContent(keyBearing("POST", "accounts/2fa/disable", token, body, {&authKey}));
}

} // namespace quiventra
