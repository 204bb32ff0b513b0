#pragma once

#include <QString>
#include <optional>

namespace quiventra {

// Keeps the server's session token of an account across launches. One token per account id.
// Nothing throws: a store that cannot keep a token says so only through save's answer.
class SessionTokenStore {
public:
    virtual ~SessionTokenStore() = default;

    virtual std::optional<QString> load(const QString& account) const = 0;
    virtual bool save(const QString& token, const QString& account) = 0;
    virtual void remove(const QString& account) = 0;
};

} // namespace quiventra
