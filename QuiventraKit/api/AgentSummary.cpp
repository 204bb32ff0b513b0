#include "QuiventraKit/api/AgentSummary.h"

#include "QuiventraKit/api/WireReader.h"

#include <QTimeZone>

namespace quiventra {

namespace {

// The time-stamp forms the server writes: UTC, with or without milliseconds.
std::optional<QDateTime> parseTimestamp(const QString& text) {
    if (!text.endsWith(u'Z') || !text.contains(u'T'))
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

} // namespace

AgentSummary AgentSummary::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    AgentSummary agent;
    agent.id = Wire::requiredText(o, "id");
    agent.name = Wire::requiredText(o, "name");
    agent.permission = Wire::requiredText(o, "permission");
    agent.expiresAt = Wire::optionalText(o, "expiresAt");
    agent.vaultIds = Wire::requiredList<QString>(o, "vaultIds", &Wire::text);
    agent.createdAt = Wire::requiredText(o, "createdAt");
    agent.lastUsedAt = Wire::optionalText(o, "lastUsedAt");
    agent.revoked = Wire::requiredFlag(o, "revoked");
    return agent;
}

bool AgentSummary::isExpired(const QDateTime& at) const {
    if (!expiresAt)
        return false;
    const std::optional<QDateTime> expiry = parseTimestamp(*expiresAt);
    return expiry && *expiry <= at;
}

} // namespace quiventra
