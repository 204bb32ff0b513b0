#include "App/screens/settings/DeleteAccountModel.h"

#include "App/model/AppModel.h"

namespace quiventra {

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
    run(&m_app, this, m_password);
}

QCoro::Task<> DeleteAccountModel::run(QPointer<AppModel> app, QPointer<DeleteAccountModel> model,
                                      QString password) {
    std::optional<QString> failure;
    try {
        QCoro::Task<> deleting = app->vault().deleteAccount(std::move(password));
        co_await deleting;
    } catch (...) {
        failure = AppModel::message(std::current_exception());
    }
    if (!failure && app)
        app->resetBiometricOffer();
    if (model)
        model->finish(std::move(failure));
}

void DeleteAccountModel::finish(std::optional<QString> errorText) {
    m_busy = false;
    m_errorText = std::move(errorText);
    emit changed();
}

} // namespace quiventra
