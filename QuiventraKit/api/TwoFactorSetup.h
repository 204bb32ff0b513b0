#pragma once

#include <QString>

namespace quiventra {

class JSONValue;

// A started two-factor enrolment.
struct TwoFactorSetup {
    QString secret;
    QString otpauthUri;

    static TwoFactorSetup fromJSON(const JSONValue& value);

    bool operator==(const TwoFactorSetup&) const = default;
};

} // namespace quiventra
