// The state of the sign-in screen, what it derives from it, and the edits and hand-overs that change it.
#include "App/screens/auth/AuthModel.h"

#include "App/design/GraphemeClusters.h"
#include "App/model/AppModel.h"
#include "QuiventraKit/engine/ServerAddress.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/tools/PasswordGenerator.h"

namespace quiventra {

namespace {

// Both functions hold the vault by reference, so it must outlive the returned Account and its
// copies; a sign-in or sign-up run takes such a copy with it. The arguments are moved straight
// through to the vault's call.
AuthModel::Account engineAccount(VaultClient& vault) {
    return {[&vault](QString email, QString password, std::optional<QString> inviteCode) {
                return vault.registerAccount(std::move(email), std::move(password), std::move(inviteCode));
            },
            [&vault](QString email, QString password, std::optional<QString> code) {
                return vault.login(std::move(email), std::move(password), std::move(code));
            }};
}

} // namespace

AuthModel::AuthModel(AppModel& app, TimerSource& timers, QObject* parent)
    : AuthModel(app, timers, engineAccount(app.vault()), parent) {}

AuthModel::AuthModel(AppModel& app, TimerSource& timers, Account account, QObject* parent)
    : QObject(parent), m_app(app), m_timers(timers), m_account(std::move(account)) {
    // The keyring wait is read from the vault and not kept in a field here, so the vault's own
    // signal is passed on as changed; without it the line under the button would not follow the
    // wait.
    connect(&app.vault(), &VaultClient::isWaitingForKeychainChanged, this, &AuthModel::changed);
}

AuthModel::~AuthModel() = default;

// Either source is enough: a demand from the server counts even when the loaded policy says open
// or no policy is there. The demand lasts until the next policy result resets it.
bool AuthModel::needsInvite() const {
    return (m_policy && m_policy->registration == RegistrationMode::invite) || m_inviteDemanded;
}

bool AuthModel::isPolicyClosed() const {
    return m_policy && m_policy->registration == RegistrationMode::closed;
}

bool AuthModel::canSubmit() const {
    // No trimming: a field of spaces counts as filled.
    if (m_busy || m_email.isEmpty() || m_password.isEmpty())
        return false;
    // With everything else filled, an invite policy and an empty invite code still give false.
    // Length and equality of the passwords are not looked at here; submit() checks them and
    // reports an error.
    if (m_mode == Mode::create)
        return !m_confirm.isEmpty() && !isPolicyClosed() && !(needsInvite() && m_inviteCode.isEmpty());
    return !(m_needsCode && m_code.isEmpty());
}

// Both conditions are needed: the vault's flag alone could show the line while no run of this
// screen is going.
bool AuthModel::showsKeychainWait() const {
    return m_busy && m_app.vault().isWaitingForKeychain();
}

QString AuthModel::keychainWaitText() {
    return QStringLiteral("Waiting for the system keyring…");
}

// The order is the priority: a waiting confirmation wins over a closed policy. A closed policy
// replaces the form in create mode only, so existing users can still sign in.
AuthModel::Panel AuthModel::panel() const {
    if (m_confirmation)
        return Panel::confirmation;
    if (m_mode == Mode::create && isPolicyClosed())
        return Panel::closed;
    return Panel::form;
}

QString AuthModel::passwordPlaceholder() const {
    return m_mode == Mode::create ? QStringLiteral("At least %1 characters").arg(minimumPasswordLength)
                                  : QStringLiteral("Master password");
}

std::optional<PasswordStrength> AuthModel::strength() const {
    if (m_mode != Mode::create || m_password.isEmpty())
        return std::nullopt;
    return PasswordGenerator::estimateStrength(m_password);
}

std::optional<QUrl> AuthModel::parsedServer() const {
    return ServerAddress::parseServerURL(m_serverText, false);
}

QString AuthModel::serverRowText() const {
    const std::optional<QUrl> parsed = parsedServer();
    return QStringLiteral("Server: ") + (parsed ? parsed->toString() : m_serverText);
}

QString AuthModel::serverFooter() {
    return QStringLiteral("Use the address of your Quiventra sync server. ") + ServerAddress::plainHTTPRule();
}

// On a first call m_policyKey is empty, so an address that parses starts a load, without the delay
// when it equals the engine's. One that does not parse compares equal to the empty key and starts
// nothing.
void AuthModel::appear() {
    const VaultClient& vault = m_app.vault();
    m_serverText = vault.serverURL().toString();
    m_policy = vault.signupPolicyCache();
    if (const std::optional<PendingVerification>& pending = vault.pendingVerification())
        m_confirmation = Confirmation{pending->email, pending->emailSent};
    emit changed();
    // The load keyed by the address starts once the rest of the state is in place.
    if (parsedServer() != m_policyKey)
        restartPolicyLoad();
}

void AuthModel::setMode(Mode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    // The e-mail, the password, the invite code and a demanded invite stay.
    m_errorText.reset();
    // A demand for a code belongs to the attempt that raised it. If it stayed set, canSubmit()
    // would go on asking for a code after a return to sign-in.
    m_needsCode = false;
    m_code.clear();
    m_confirm.clear();
    emit changed();
}

// Like the setters below, this goes through assign(), which emits changed only when
// assignChanged() reports a change.
void AuthModel::setEmail(QString email) {
    assign(m_email, std::move(email));
}

void AuthModel::setPassword(QString password) {
    assign(m_password, std::move(password));
}

void AuthModel::setConfirm(QString confirm) {
    assign(m_confirm, std::move(confirm));
}

void AuthModel::setCode(QString code) {
    assign(m_code, std::move(code));
}

void AuthModel::setInviteCode(QString code) {
    assign(m_inviteCode, std::move(code));
}

void AuthModel::toggleServer() {
    assign(m_showServer, !m_showServer);
}

// Return walks down the form and submits at its end: in create mode from e-mail to password to
// confirm, in sign-in mode from e-mail to password. submit() checks the form again, so Return in
// an incomplete one does nothing.
bool AuthModel::returnPressed(Field field) {
    switch (field) {
    case Field::email:
        emit focusRequested(Field::password);
        return true;
    case Field::password:
        if (m_mode == Mode::create)
            emit focusRequested(Field::confirm);
        else
            submit();
        return true;
    case Field::confirm:
    case Field::invite:
    case Field::code:
        submit();
        return true;
    case Field::server:
    case Field::none:
        return false;
    }
    return false;
}

// The e-mail stays. The fields are cleared directly and one changed follows, so listeners never
// see a half-cleared form.
void AuthModel::clearSecrets() {
    m_password.clear();
    m_confirm.clear();
    m_code.clear();
    m_inviteCode.clear();
    m_needsCode = false;
    emit changed();
}

void AuthModel::showConfirmation() {
    if (const std::optional<PendingVerification>& pending = m_app.vault().pendingVerification())
        assign(m_confirmation, std::optional<Confirmation>(Confirmation{pending->email, pending->emailSent}));
}

// The order matters. setMode() wipes the error when it leaves create mode, so the message is set
// after it; when the mode is already signIn it returns without a signal, so changed is emitted
// here. Focus comes last, once the view has reacted to changed and shows the form again.
void AuthModel::confirmationSignInFailed(const QString& message) {
    m_confirmation.reset();
    setMode(Mode::signIn);
    m_errorText = message;
    emit changed();
    emit focusRequested(Field::password);
}

// The mode is left alone, so the user returns to the form they came from.
void AuthModel::confirmationLeft() {
    assign(m_confirmation, std::optional<Confirmation>());
    emit focusRequested(Field::password);
}

} // namespace quiventra
