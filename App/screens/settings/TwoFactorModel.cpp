#include "App/screens/settings/TwoFactorModel.h"

#include "App/design/GraphemeClusters.h"
#include "App/model/AppModel.h"
#include "App/model/NameSheetModel.h"

namespace quiventra {

TwoFactorModel::TwoFactorModel(AppModel& app, QObject* parent) : QObject(parent), m_app(app) {
    connect(&app.vault(), &VaultClient::stateChanged, this, [this] {
        if (m_app.vault().state() != VaultClient::State::unlocked)
            dropSecrets();
    });
    connect(&app.vault(), &VaultClient::accountChanged, this, &TwoFactorModel::changed);
    connect(&app.recoveryCodesReminder(), &RecoveryCodesReminder::dueChanged, this, &TwoFactorModel::changed);
}

TwoFactorModel::~TwoFactorModel() {
    // The reminder is told, but this model, going, is not.
    disconnect(&m_app.recoveryCodesReminder(), nullptr, this, nullptr);
    forgetCodes();
}

void TwoFactorModel::setCode(const QString& code) {
    if (code == m_code)
        return;
    m_code = code;
    emit changed();
}

void TwoFactorModel::setPassword(const QString& password) {
    if (password == m_password)
        return;
    m_password = password;
    emit changed();
}

TwoFactorModel::Screen TwoFactorModel::screen() const {
    if (m_recoveryCodes)
        return Screen::recoveryCodes;
    const std::optional<Account>& account = m_app.vault().account();
    if (account && account->twoFactorEnabled)
        return Screen::on;
    return m_setup ? Screen::setup : Screen::off;
}

bool TwoFactorModel::canEnable() const {
    return !m_busy && !m_password.isEmpty() &&
           GraphemeClusters::split(NameSheetModel::trimmedForButton(m_code)).size() >= codeLength;
}

bool TwoFactorModel::canDisable() const {
    return !m_busy && !m_password.isEmpty() && !m_code.isEmpty();
}

void TwoFactorModel::begin() {
    if (canBegin())
        runBegin(startOperation());
}

void TwoFactorModel::enable() {
    if (canEnable())
        runEnable(startOperation(), m_code, m_password);
}

void TwoFactorModel::disable() {
    if (canDisable())
        runDisable(startOperation(), m_password, m_code);
}

TwoFactorModel::Start TwoFactorModel::startOperation() {
    m_busy = true;
    m_errorText.reset();
    emit changed();
    return {this, m_epoch};
}

void TwoFactorModel::finishOperation(const std::exception_ptr& failure) {
    if (failure)
        m_errorText = AppModel::message(failure);
    m_busy = false;
    emit changed();
}

QCoro::Task<> TwoFactorModel::runBegin(Start start) {
    VaultClient& vault = m_app.vault();
    std::optional<TwoFactorSetup> setup;
    std::exception_ptr failure;
    try {
        QCoro::Task<TwoFactorSetup> request = vault.setupTwoFactor();
        setup = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!start.isCurrent())
        co_return;
    if (setup)
        m_setup = std::move(setup);
    finishOperation(failure);
}

QCoro::Task<> TwoFactorModel::runEnable(Start start, QString code, QString password) {
    AppModel& app = m_app;
    const std::optional<QString> account = accountID();
    std::optional<QStringList> codes;
    std::exception_ptr failure;
    try {
        QCoro::Task<QStringList> request = app.vault().enableTwoFactor(code, password);
        codes = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    password.clear();
    if (!start.isCurrent()) {
        // Two-factor is on, but nobody will see these codes.
        if (codes && account)
            app.recoveryCodesReminder().remember(*account);
        co_return;
    }
    if (codes) {
        m_recoveryCodes = std::move(codes);
        m_codesAccountID = account.value_or(QString());
        m_setup.reset();
        m_code.clear();
        m_password.clear();
    }
    finishOperation(failure);
}

QCoro::Task<> TwoFactorModel::runDisable(Start start, QString password, QString code) {
    AppModel& app = m_app;
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = app.vault().disableTwoFactor(password, code);
        co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    password.clear();
    if (!failure)
        app.show(QStringLiteral("Two-factor turned off"), QStringLiteral("lock.open.fill"));
    if (!start.isCurrent())
        co_return;
    if (!failure) {
        m_password.clear();
        m_code.clear();
    }
    finishOperation(failure);
}

QString TwoFactorModel::allCodes() const {
    return m_recoveryCodes ? m_recoveryCodes->join(u'\n') : QString();
}

void TwoFactorModel::copyAllCodes() {
    m_app.copy(allCodes(), QStringLiteral("Recovery codes"), true);
}

void TwoFactorModel::confirmSaved() {
    discardCodes();
}

void TwoFactorModel::discardCodes() {
    if (!m_recoveryCodes)
        return;
    m_recoveryCodes.reset();
    m_codesAccountID.clear();
    emit changed();
}

void TwoFactorModel::presentReminder() {
    RecoveryCodesReminder& reminder = m_app.recoveryCodesReminder();
    if (m_showsLostCodesNotice || m_app.vault().state() != VaultClient::State::unlocked ||
        screen() != Screen::on || !reminder.isDue(accountID()))
        return;
    m_showsLostCodesNotice = true;
    reminder.acknowledge();
    emit changed();
}

QString TwoFactorModel::lostCodesNotice() {
    return QStringLiteral("New recovery codes were made but not confirmed as saved, and cannot be shown "
                          "again. Turn two-factor off and on again to get a new set.");
}

void TwoFactorModel::dropSecrets() {
    forgetCodes();
    ++m_epoch;
    m_setup.reset();
    m_code.clear();
    m_password.clear();
    m_busy = false;
    m_errorText.reset();
    m_showsLostCodesNotice = false;
    emit changed();
}

void TwoFactorModel::forgetCodes() {
    if (!m_recoveryCodes)
        return;
    if (!m_codesAccountID.isEmpty())
        m_app.recoveryCodesReminder().remember(m_codesAccountID);
    m_recoveryCodes.reset();
    m_codesAccountID.clear();
}

std::optional<QString> TwoFactorModel::accountID() const {
    const std::optional<Account>& account = m_app.vault().account();
    return account ? std::optional<QString>(account->id) : std::nullopt;
}

} // namespace quiventra
