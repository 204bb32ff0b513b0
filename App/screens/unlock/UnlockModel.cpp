#include "App/screens/unlock/UnlockModel.h"

#include "App/model/AppModel.h"
#include "App/model/BiometryLabel.h"
#include "App/model/ErrorText.h"
#include "App/model/Operation.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/security/BiometricKeyError.h"

#include <QPointer>

namespace quiventra {

namespace {

bool isCancelled(const std::exception_ptr& error) {
    const std::optional<BiometricKeyError> failure = ErrorText::failureAs<BiometricKeyError>(error);
    return failure && failure->code() == BiometricKeyError::Code::cancelled;
}

// The unlock, and the app told of the vault it opened, also when the screen went away meanwhile.
QCoro::Task<> unlockAndTell(QPointer<AppModel> app, QCoro::Task<> unlocking, bool withPassword) {
    co_await unlocking;
    if (app && app->vault().state() == VaultClient::State::unlocked)
        app->didUnlock(withPassword);
}

} // namespace

UnlockModel::UnlockModel(AppModel& app, QObject* parent) : QObject(parent), m_app(app) {}

UnlockModel::~UnlockModel() = default;

std::optional<QString> UnlockModel::accountEmail() const {
    if (const std::optional<Account>& account = m_app.vault().account())
        return account->email;
    return std::nullopt;
}

bool UnlockModel::offersBiometrics() const {
    const VaultClient& vault = m_app.vault();
    return vault.isBiometricUnlockEnabled() && vault.biometricAvailability().isAvailable();
}

QString UnlockModel::biometricTitle() {
    return QStringLiteral("Unlock with ") + BiometryLabel::name();
}

QString UnlockModel::biometricSymbol() {
    return BiometryLabel::systemImage();
}

QString UnlockModel::biometricReason() {
    return QStringLiteral("Unlock your Quiventra vault");
}

void UnlockModel::setPassword(QString password) {
    if (password == m_password)
        return;
    m_password = std::move(password);
    emit changed();
}

void UnlockModel::finish(std::optional<QString> error, bool focus) {
    if (error)
        m_errorText = std::move(error);
    m_busy = false;
    emit changed();
    if (focus)
        emit focusRequested();
}

bool UnlockModel::begin() {
    if (m_busy)
        return false;
    m_busy = true;
    m_errorText.reset();
    emit changed();
    return true;
}

void UnlockModel::unlock() {
    if (canUnlock() && begin())
        runUnlock(m_password);
}

QCoro::Task<> UnlockModel::runUnlock(QString password) {
    const std::optional<OperationResult<void>> unlocked =
        co_await guarded(this, unlockAndTell(&m_app, m_app.vault().unlock(std::move(password)), true));
    if (!unlocked)
        co_return;
    // Typed once, gone either way.
    m_password.clear();
    finish(unlocked->errorText(), !unlocked->succeeded());
}

QCoro::Task<> UnlockModel::unlockWithBiometrics() {
    if (!begin())
        co_return;
    const std::optional<OperationResult<void>> unlocked = co_await guarded(
        this, unlockAndTell(&m_app, m_app.vault().unlockWithBiometrics(biometricReason()), false));
    if (!unlocked)
        co_return;
    if (unlocked->succeeded())
        finish(std::nullopt, false);
    else if (isCancelled(unlocked->failure))
        finish(std::nullopt, true); // the user dismissed the prompt: nothing to say
    else
        finish(unlocked->errorText(), true);
}

void UnlockModel::appear(bool sceneActive) {
    m_sceneActive = sceneActive;
    offerBiometricsIfAppropriate();
}

void UnlockModel::setSceneActive(bool active) {
    if (active == m_sceneActive)
        return;
    m_sceneActive = active;
    if (active)
        offerBiometricsIfAppropriate();
}

QCoro::Task<> UnlockModel::offerBiometricsIfAppropriate() {
    // The store is asked afresh, since the system may have changed it meanwhile. The asking fails only
    // when the engine went away meanwhile.
    const std::optional<OperationResult<void>> asked =
        co_await guarded(this, m_app.vault().refreshBiometricAvailability());
    if (!asked || !asked->succeeded())
        co_return;
    if (!offersBiometrics()) {
        emit focusRequested();
        co_return;
    }
    if (m_triedBiometricsAutomatically || !m_app.autoBiometricsAllowed() || !m_sceneActive)
        co_return;
    m_triedBiometricsAutomatically = true;
    QCoro::Task<> unlocking = unlockWithBiometrics();
    co_await unlocking;
}

QCoro::Task<> UnlockModel::logout() {
    // Busy while the keyring may ask for the token that signs the session out.
    if (!begin())
        co_return;
    // The app model forgets biometric unlock and its offer also when the screen went away meanwhile.
    if (co_await guarded(this, m_app.logOut()))
        finish(std::nullopt, false);
}

} // namespace quiventra
