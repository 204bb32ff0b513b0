/*
 * Reads an agent record and answers whether its access has run out at a given moment. Times stay
 * as the text the server sent; the expiry is parsed only when isExpired asks for it.
 */
#include "QuiventraKit/api/AgentSummary.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/model/Timestamp.h"

namespace quiventra {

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

// Looks at the expiry alone: a revoked agent with no expiry still gives false, so revoked has to
// be checked separately.
bool AgentSummary::isExpired(const QDateTime& at) const {
    if (!expiresAt)
        return false;
    const std::optional<QDateTime> expiry = Timestamp::date(*expiresAt);
    return expiry && *expiry <= at;
}

} // namespace quiventra
