/*
 * Keeps the two-factor pane's state and runs its vault requests as coroutines, with screen()
 * working out what to show from the members and the account. An operation passes through
 * startOperation(), awaits the vault and reports through finishOperation(), but only while its
 * Start token is current. Leaving the unlocked state raises m_epoch, which makes such tokens
 * stale, so a late answer cannot refill a model that was cleared. Recovery codes go either through
 * discardCodes(), the user's own choice, or through forgetCodes(), which tells the reminder.
 */
#include "App/screens/settings/TwoFactorModel.h"

#include "App/design/GraphemeClusters.h"
#include "App/model/AppModel.h"
#include "App/model/ItemActions.h"
#include "App/model/Operation.h"
#include "App/model/TextTrim.h"

namespace quiventra {

TwoFactorModel::TwoFactorModel(AppModel& app, QObject* parent) : QObject(parent), m_app(app) {
    connect(&app.vault(), &VaultClient::stateChanged, this, [this] {
        if (m_app.vault().state() != VaultClient::State::unlocked)
            dropSecrets();
    });
    // screen() reads the account, so the screen can change although no member here did.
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
    // Codes come first: the account may already count as two-factor enabled while they await
    // confirmation, and the "on" screen would hide them.
    if (m_recoveryCodes)
        return Screen::recoveryCodes;
    const std::optional<Account>& account = m_app.vault().account();
    if (account && account->twoFactorEnabled)
        return Screen::on;
    return m_setup ? Screen::setup : Screen::off;
}

bool TwoFactorModel::canEnable() const {
    // "12345 " trims to five characters and fails, while " 123456" trims to six and passes. Only
    // this check trims; enable() hands over the code as typed.
    return !m_busy && !m_password.isEmpty() &&
           GraphemeClusters::split(TextTrim::spacesAndTabs(m_code)).size() >= codeLength;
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

void TwoFactorModel::finishOperation(const OperationStatus& outcome) {
    // A success leaves m_errorText as startOperation() left it, empty.
    if (!outcome.succeeded())
        m_errorText = outcome.errorText();
    m_busy = false;
    emit changed();
}

QCoro::Task<> TwoFactorModel::runBegin(Start start) {
    std::optional<OperationResult<TwoFactorSetup>> begun =
        co_await guarded(this, m_app.vault().setupTwoFactor());
    if (!begun || !start.isCurrent())
        co_return;
    if (begun->value)
        m_setup = std::move(begun->value);
    finishOperation(*begun);
}

// Static, and given the app as a QPointer, so that it can finish its work after the model is gone.
// If the request throws, the await rethrows and no reminder is set.
QCoro::Task<QStringList> TwoFactorModel::enableForAccount(QPointer<AppModel> app, Start start,
                                                          std::optional<QString> account, QString code,
                                                          QString password) {
    QCoro::Task<QStringList> request = app->vault().enableTwoFactor(std::move(code), std::move(password));
    QStringList codes = co_await request;
    // A stale token means the model went or was cleared during the wait, so nobody will see these
    // codes.
    if (app && !start.isCurrent() && account)
        app->recoveryCodesReminder().remember(*account);
    co_return codes;
}

QCoro::Task<> TwoFactorModel::runEnable(Start start, QString code, QString password) {
    // Read before the wait, so the codes stay tied to the account the request began with, even if
    // another is current when it ends.
    const std::optional<QString> account = accountID();
    std::optional<OperationResult<QStringList>> enabled = co_await guarded(
        this, enableForAccount(&m_app, start, account, std::move(code), std::move(password)));
    if (!enabled || !start.isCurrent())
        co_return;
    if (enabled->value) {
        m_recoveryCodes = std::move(enabled->value);
        // With no account this is empty, and forgetCodes() then drops the codes without a
        // reminder.
        m_codesAccountID = account.value_or(QString());
        m_setup.reset();
        m_code.clear();
        m_password.clear();
    }
    finishOperation(*enabled);
}

QCoro::Task<> TwoFactorModel::runDisable(Start start, QString password, QString code) {
    QCoro::Task<> request = withToast(
        m_app, [&] { return m_app.vault().disableTwoFactor(std::move(password), std::move(code)); },
        QStringLiteral("Two-factor turned off"), QStringLiteral("lock.open.fill"));
    const std::optional<OperationResult<void>> disabled = co_await guarded(this, std::move(request));
    if (!disabled || !start.isCurrent())
        co_return;
    // After a failure both fields keep their text, so the user can correct one and try again.
    if (disabled->succeeded()) {
        m_password.clear();
        m_code.clear();
    }
    finishOperation(*disabled);
}

QString TwoFactorModel::allCodes() const {
    return m_recoveryCodes ? m_recoveryCodes->join(u'\n') : QString();
}

void TwoFactorModel::copyAllCodes() {
    m_app.itemActions().copy(allCodes(), QStringLiteral("Recovery codes"), true);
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
    // Set before acknowledge() and changed(), because the view's refresh() calls back into this
    // method and must find the notice already taken up.
    m_showsLostCodesNotice = true;
    reminder.acknowledge();
    emit changed();
}

QString TwoFactorModel::lostCodesNotice() {
    return QStringLiteral("New recovery codes were made but not confirmed as saved, and cannot be shown "
                          "again. Turn two-factor off and on again to get a new set.");
}

void TwoFactorModel::dropSecrets() {
    // Comes first, while the codes and their account are still there to report.
    forgetCodes();
    ++m_epoch;
    m_setup.reset();
    m_code.clear();
    m_password.clear();
    // The operation cut off here never reaches finishOperation(), so the buttons would stay
    // disabled without this.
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
