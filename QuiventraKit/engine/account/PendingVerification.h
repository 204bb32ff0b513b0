#pragma once

#include <QDateTime>
#include <QString>

namespace quiventra {

// An e-mail confirmation waiting for its code, as the screens see it.
struct PendingVerification {
    QString email; // normalised
    QDateTime resendAvailableAt;
    QDateTime expiresAt;
    bool emailSent = false;

    // Whole seconds from `now` until a new mail may be asked for, a started second counting in full;
    // 0 once that moment is reached.
    qint64 secondsUntilResend(const QDateTime& now) const;

    bool operator==(const PendingVerification&) const = default;
};

} // namespace quiventra
