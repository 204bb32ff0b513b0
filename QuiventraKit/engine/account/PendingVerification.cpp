/*
 * Rounds the wait up: 1 ms left gives 1 second, 1001 ms gives 2.
 */
#include "QuiventraKit/engine/account/PendingVerification.h"

namespace quiventra {

qint64 PendingVerification::secondsUntilResend(const QDateTime& now) const {
    const qint64 msecs = now.msecsTo(resendAvailableAt);
    return msecs <= 0 ? 0 : (msecs + 999) / 1000;
}

} // namespace quiventra
