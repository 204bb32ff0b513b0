#include "App/screens/settings/DeleteAccountModel.h"

#include "App/model/AppModel.h"
#include "App/model/Operation.h"

#include <QPointer>

namespace quiventra {

namespace {

// The deletion, and biometric unlock and its offer forgotten after it, also when the sheet went away
// meanwhile; but not when another account was signed in before the reply came, which keeps its own.
QCoro::Task<> deleteAndForget(QPointer<AppModel> app, QString password) {
    QCoro::Task<> deleting = app->vault().deleteAccount(std::move(password));
    co_await deleting;
    if (app && app->vault().state() == VaultClient::State::loggedOut)
        app->resetBiometricOffer();
}

} // namespace

DeleteAccountModel::DeleteAccountModel(AppModel& app, QObject* parent) : QObject(parent), m_app(app) {}

void DeleteAccountModel::setPassword(QString password) {
    if (password == m_password)
        return;
    m_password = std::move(password);
    emit changed();
}

bool DeleteAccountModel::canRequest() const {
    return !m_busy && !m_password.isEmpty();
}

void DeleteAccountModel::submit() {
    if (m_busy)
        return;
    m_busy = true;
    m_errorText.reset();
    emit changed();
    run(m_password);
}

QCoro::Task<> DeleteAccountModel::run(QString password) {
    const std::optional<OperationResult<void>> deleted =
        co_await guarded(this, deleteAndForget(&m_app, std::move(password)));
    if (deleted)
        finish(deleted->errorText());
}

void DeleteAccountModel::finish(std::optional<QString> errorText) {
    m_busy = false;
    m_errorText = std::move(errorText);
    emit changed();
}

} // namespace quiventra
