/*
 * Remembers per scope when requests may resume: note stores the moment after a rate-limit reply,
 * and respect throws until it has passed.
 */
#include "QuiventraKit/engine/RequestBackoff.h"

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultError.h"

#include <cmath>

namespace quiventra {

void RequestBackoff::respect(RequestScope scope, bool offlineOnly) {
    if (offlineOnly)
        throw VaultError(VaultError::Code::offlineOnly);
    const auto entry = m_until.find(scope);
    if (entry == m_until.end())
        return;
    const double left = double(m_clock().msecsTo(entry->second)) / 1000.0;
    if (left > 0)
        throw VaultError::rateLimited(left);
    m_until.erase(entry);
}

void RequestBackoff::note(const APIError& error, RequestScope scope) {
    const std::optional<double> retryAfter = error.retryAfter();
    if (!error.isRateLimited() || !retryAfter || !(*retryAfter > 0) || !std::isfinite(*retryAfter))
        return;
    // Rounded up so that the wait is not cut short: 0.0004 seconds becomes 1 millisecond, not 0.
    m_until[scope] = m_clock().addMSecs(qint64(std::ceil(*retryAfter * 1000.0)));
}

} // namespace quiventra
