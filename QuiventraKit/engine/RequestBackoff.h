#pragma once

#include "QuiventraKit/engine/RequestScope.h"

#include <QDateTime>

#include <functional>
#include <map>

namespace quiventra {

class APIError;

// Per scope, the wall-clock moment before which no request of that scope is sent. Lives in memory
// for the life of the engine; locking and signing out leave it alone.
class RequestBackoff {
public:
    using Clock = std::function<QDateTime()>;

    explicit RequestBackoff(Clock clock = &QDateTime::currentDateTimeUtc) : m_clock(std::move(clock)) {}

    // Throws VaultError::offlineOnly in the offline configuration, then VaultError::rateLimited with the
    // seconds left while the scope is backed off. An entry whose time has come is removed.
    void respect(RequestScope scope, bool offlineOnly);
    // A 429, "rate_limited" or 503 reply with a positive Retry-After backs the scope off until
    // now plus that many seconds, replacing an earlier entry; anything else changes nothing.
    void note(const APIError& error, RequestScope scope);

    bool isBackedOff(RequestScope scope) const { return m_until.count(scope) != 0; }

private:
    Clock m_clock;
    std::map<RequestScope, QDateTime> m_until;
};

} // namespace quiventra
