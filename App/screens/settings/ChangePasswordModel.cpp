/*
 * Holds the three password fields of the change form, checks them and runs the change against the
 * vault. submit() validates first and starts the coroutine only when no problem is found; its
 * result then clears the fields or sets the error text. Leaving the unlocked state empties the
 * form at any time, and an epoch counter keeps a change started before that from writing its
 * outcome into the emptied form.
 */
#include "App/screens/settings/ChangePasswordModel.h"

#include "App/design/GraphemeClusters.h"
#include "App/model/AppModel.h"
#include "App/model/Operation.h"
#include "QuiventraKit/model/TextEquivalence.h"
#include "QuiventraKit/tools/PasswordGenerator.h"

namespace quiventra {

ChangePasswordModel::ChangePasswordModel(AppModel& app, QObject* parent) : QObject(parent), m_app(app) {
    connect(&app.vault(), &VaultClient::stateChanged, this, [this] {
        if (m_app.vault().state() != VaultClient::State::unlocked)
            dropSecrets();
    });
}

void ChangePasswordModel::setCurrent(const QString& text) {
    if (text == m_current)
        return;
    m_current = text;
    emit changed();
}

void ChangePasswordModel::setNewPassword(const QString& text) {
    if (text == m_new)
        return;
    m_new = text;
    emit changed();
}

void ChangePasswordModel::setConfirmation(const QString& text) {
    if (text == m_confirm)
        return;
    m_confirm = text;
    emit changed();
}

std::optional<PasswordStrength> ChangePasswordModel::strength() const {
    if (m_new.isEmpty())
        return std::nullopt;
    return PasswordGenerator::estimateStrength(m_new);
}

bool ChangePasswordModel::canSubmit() const {
    return !m_busy && !m_current.isEmpty() && !m_new.isEmpty() && !m_confirm.isEmpty();
}

std::optional<QString> ChangePasswordModel::problem(const QString& newPassword, const QString& confirmation) {
    // Counts what a reader sees as characters, so a letter followed by a combining accent counts
    // once. Length is checked first: a new password that is both too short and mismatched gets the
    // length message.
    if (GraphemeClusters::split(newPassword).size() < minimumLength)
        return lengthMessage();
    if (!TextEquivalence::equivalent(newPassword, confirmation))
        return mismatchMessage();
    return std::nullopt;
}

QString ChangePasswordModel::lengthMessage() {
    return QStringLiteral("Use at least %1 characters.").arg(minimumLength);
}

QString ChangePasswordModel::mismatchMessage() {
    return QStringLiteral("The two new passwords do not match.");
}

void ChangePasswordModel::submit() {
    if (!canSubmit())
        return;
    m_errorText = problem(m_new, m_confirm);
    if (!m_errorText) {
        // Set before the call because a QCoro task runs at once up to its first suspension;
        // setting it afterwards could overwrite the reset of a change that has already finished.
        m_busy = true;
        runChange(m_epoch, m_current, m_new);
    }
    emit changed();
}

// The passwords are taken by value, so dropSecrets() can clear the members while the change is
// still running.
QCoro::Task<> ChangePasswordModel::runChange(qint64 epoch, QString current, QString newPassword) {
    // Told also when the pane went away meanwhile: the password has changed all the same.
    QCoro::Task<> change = withToast(
        m_app, [&] { return m_app.vault().changePassword(std::move(current), std::move(newPassword)); },
        QStringLiteral("Master password changed"), QStringLiteral("checkmark.circle.fill"));
    const std::optional<OperationResult<void>> done = co_await guarded(this, std::move(change));
    // A change started at epoch 3 finds 4 here if the vault was locked meanwhile. It must then
    // touch nothing, since m_busy may already belong to a newer change.
    if (!done || m_epoch != epoch)
        co_return;
    // On failure the fields keep their text, so the user can correct it and try again.
    if (done->succeeded()) {
        // The pane stays where it is, emptied: it is part of the settings window, not a sheet.
        m_current.clear();
        m_new.clear();
        m_confirm.clear();
    }
    m_errorText = done->errorText();
    m_busy = false;
    emit changed();
}

void ChangePasswordModel::dropSecrets() {
    // Disowns a running change without cancelling it, which is why m_busy is reset here and not
    // left to that change.
    ++m_epoch;
    m_current.clear();
    m_new.clear();
    m_confirm.clear();
    m_busy = false;
    m_errorText.reset();
    emit changed();
}

} // namespace quiventra
