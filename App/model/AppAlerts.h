#pragma once

#include <QString>
#include <optional>

namespace quiventra {

class AppModel;

// The alerts that can concern the user on any screen, and what their buttons do. One is shown at a
// time: of those due, the sync notice first, then the recovery-code warning, then the biometric offer.
class AppAlerts {
public:
    enum class Kind { syncNotice, recoveryCodes, biometricOffer };

    explicit AppAlerts(AppModel& app) : m_app(app) {}

    // The first alert whose condition holds now.
    std::optional<Kind> due() const;
    bool isDue(Kind kind) const;
    QString title(Kind kind) const;
    QString message(Kind kind) const;

    // "OK" of the sync notice and the recovery-code warning: the condition is cleared.
    void acknowledge(Kind kind);
    // "Turn On" of the biometric offer: its outcome is shown as a toast; the offer closes.
    void turnOnBiometrics();
    // "Not Now", also the offer's cancel: not offered again until the next reset.
    void declineBiometrics();

    // "You signed in with a recovery code and have N recovery codes left. ..."
    static QString recoveryMessage(std::optional<int> remaining);

private:
    AppModel& m_app;
};

} // namespace quiventra
