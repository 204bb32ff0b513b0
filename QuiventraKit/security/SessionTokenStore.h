#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

namespace quiventra {

// Keeps the server's session token of an account across launches. One token per account id.
// Nothing throws: a store that cannot keep a token says so only through save's answer. A store
// that asks a system service answers from there and never holds the calling thread; its
// coroutines keep what they need, so the store may go while one still runs.
class SessionTokenStore {
public:
    virtual ~SessionTokenStore() = default;

    virtual QCoro::Task<std::optional<QString>> load(QString account) const = 0;
    virtual QCoro::Task<bool> save(QString token, QString account) = 0;
    // Done when the token is gone; a caller that does not wait lets it finish on its own.
    virtual QCoro::Task<> remove(QString account) = 0;
};

} // namespace quiventra
