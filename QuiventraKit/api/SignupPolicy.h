#pragma once

#include <QString>

#include <optional>

namespace quiventra {

class JSONValue;

enum class RegistrationMode { open, invite, closed };

namespace RegistrationModes {
std::optional<RegistrationMode> fromRawValue(const QString& raw);
QString rawValue(RegistrationMode mode);
} // namespace RegistrationModes

// Who may create accounts on the server.
struct SignupPolicy {
    RegistrationMode registration = RegistrationMode::open;
    bool emailVerification = false;

    // The policy of a server without a policy endpoint.
    static SignupPolicy legacy() { return {RegistrationMode::open, false}; }

    static SignupPolicy fromJSON(const JSONValue& value);

    bool operator==(const SignupPolicy&) const = default;
};

} // namespace quiventra
