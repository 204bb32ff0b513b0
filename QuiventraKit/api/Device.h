#pragma once

#include <QString>

namespace quiventra {

class JSONValue;

// One signed-in device of the account.
struct Device {
    QString id; // a numeric id from the server is kept as its decimal text
    QString name;
    QString type; // any kind, also one the client does not know
    QString createdAt;
    QString lastSeenAt;
    bool current = false;

    static Device fromJSON(const JSONValue& value);

    bool operator==(const Device&) const = default;
};

} // namespace quiventra
