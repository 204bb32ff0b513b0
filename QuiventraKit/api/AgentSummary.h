#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace quiventra {

class JSONValue;

// One connected AI agent of the account.
struct AgentSummary {
    QString id;
    QString name;
    QString permission; // "read_write" lets the agent change data
    std::optional<QString> expiresAt;
    QStringList vaultIds;
    QString createdAt;
    std::optional<QString> lastUsedAt;
    bool revoked = false;

    bool canWrite() const { return permission == u"read_write"; }
    // True once the expiry is at or before `at`; an expiry that does not parse never expires.
    bool isExpired(const QDateTime& at) const;

    static AgentSummary fromJSON(const JSONValue& value);

    bool operator==(const AgentSummary&) const = default;
};

} // namespace quiventra
