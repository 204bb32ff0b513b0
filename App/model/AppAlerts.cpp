/*
 * Decides which alert is due, words it, and carries out its buttons. No state is kept here: the
 * conditions are read from the vault and AppModel, and an answer clears its condition, so the next
 * call of due() moves on to the next alert.
 */
#include "App/model/AppAlerts.h"

#include "App/model/AppModel.h"
#include "App/model/BiometryLabel.h"
#include "App/model/ToastCenter.h"

namespace quiventra {

std::optional<AppAlerts::Kind> AppAlerts::due() const {
    // The order of this list is the priority. With a notice and a recovery count both set, due()
    // gives syncNotice, and recoveryCodes once the notice was acknowledged.
    for (Kind kind : {Kind::syncNotice, Kind::recoveryCodes, Kind::biometricOffer})
        if (isDue(kind))
            return kind;
    return std::nullopt;
}

bool AppAlerts::isDue(Kind kind) const {
    switch (kind) {
    case Kind::syncNotice:
        return m_app.vault().notice().has_value();
    case Kind::recoveryCodes:
        // The presence of a count is tested, not its value, so 0 codes left is due too.
        return m_app.vault().recoveryCodesRemaining().has_value();
    case Kind::biometricOffer:
        return m_app.offerBiometrics();
    }
    return false;
}

QString AppAlerts::title(Kind kind) const {
    switch (kind) {
    case Kind::syncNotice:
        return QStringLiteral("Sync Notice");
    case Kind::recoveryCodes:
        return QStringLiteral("Recovery Codes Running Low");
    case Kind::biometricOffer:
        return QStringLiteral("Unlock with %1?").arg(BiometryLabel::name());
    }
    return {};
}

QString AppAlerts::message(Kind kind) const {
    switch (kind) {
    case Kind::syncNotice:
        // The fallback covers a call made when the notice is no longer set.
        return m_app.vault().notice().value_or(QString());
    case Kind::recoveryCodes:
        return recoveryMessage(m_app.vault().recoveryCodesRemaining());
    case Kind::biometricOffer:
        return QStringLiteral("The key that opens your vault key is held by a system helper on this device "
                              "and used only after a successful %1 check. You can change this in Settings.")
            .arg(BiometryLabel::name());
    }
    return {};
}

// The biometric offer is left alone here; turnOnBiometrics() and declineBiometrics() answer it.
void AppAlerts::acknowledge(Kind kind) {
    if (kind == Kind::syncNotice)
        m_app.vault().setNotice(std::nullopt);
    else if (kind == Kind::recoveryCodes)
        m_app.vault().setRecoveryCodesRemaining(std::nullopt);
}

void AppAlerts::turnOnBiometrics() {
    const std::optional<QString> failure = m_app.setBiometricUnlock(true);
    if (failure)
        m_app.toasts().show(*failure, QStringLiteral("exclamationmark.triangle.fill"));
    else
        m_app.toasts().show(BiometryLabel::sentenceName() + QStringLiteral(" unlock is on"),
                            BiometryLabel::systemImage());
    // Closed after a failure as well, so the error toast is not followed by the same offer still
    // standing.
    m_app.setOfferBiometrics(false);
}

void AppAlerts::declineBiometrics() {
    // Kept in the settings, where AppModel::didUnlock() reads it before making an offer.
    m_app.settings().setBiometricOfferDeclined(true);
    m_app.setOfferBiometrics(false);
}

QString AppAlerts::recoveryMessage(std::optional<int> remaining) {
    // A missing count reads as 0, giving "no recovery codes"; 1 gives "1 recovery code" and 3
    // gives "3 recovery codes".
    const int count = remaining.value_or(0);
    QString phrase;
    if (count == 1)
        phrase = QStringLiteral("1 recovery code");
    else if (count == 0)
        phrase = QStringLiteral("no recovery codes");
    else
        phrase = QString::number(count) + QStringLiteral(" recovery codes");
    return QStringLiteral("You signed in with a recovery code and have ") + phrase +
           QStringLiteral(" left. To get a new set, turn two-factor off and on again in Settings.");
}

} // namespace quiventra
