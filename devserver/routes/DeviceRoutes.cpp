#include "devserver/auth/Sessions.h"
#include "devserver/core/Crypto.h"
#include "devserver/http/HttpError.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"

namespace devserver {

// Devices and agents are listed in the order they were made: rows made within one millisecond of
// the clock keep their insertion order (rowid), not the order of their random ids.
void addDeviceRoutes(Router& router) {
    router.get("/api/v1/devices", [](Call& call) -> nlohmann::json {
        const Session session = Sessions::require(call);
        Statement s(call.state.db,
                    "SELECT id, device_name, device_type, created_at, last_seen_at FROM sessions "
                    "WHERE account_id = ? AND kind = ? ORDER BY created_at, rowid");
        s.bind(1, session.accountId).bind(2, std::string(Sessions::signedIn));
        nlohmann::json devices = nlohmann::json::array();
        while (s.step())
            devices.push_back({{"id", s.text(0)},
                               {"name", s.text(1)},
                               {"type", s.text(2)},
                               {"createdAt", s.text(3)},
                               {"lastSeenAt", s.text(4)},
                               {"current", s.text(0) == session.id}});
        return {{"devices", devices}};
    });

    // Signs that device out: its next request is answered 401 "unauthorized".
    router.del("/api/v1/devices/*", [](Call& call) -> nlohmann::json {
        const Session session = Sessions::require(call);
        Statement s(call.state.db, "DELETE FROM sessions WHERE id = ? AND account_id = ? AND kind = ?");
        s.bind(1, call.param(0)).bind(2, session.accountId).bind(3, std::string(Sessions::signedIn)).run();
        if (call.state.db.changes() == 0)
            throw notFound("There is no such device.");
        return nlohmann::json::object();
    });

    router.get("/api/v1/agents", [](Call& call) -> nlohmann::json {
        const Session session = Sessions::require(call);
        Statement s(call.state.db,
                    "SELECT id, name, permission, expires_at, vault_ids, created_at, last_used_at, "
                    "revoked FROM agents WHERE account_id = ? ORDER BY created_at, rowid");
        s.bind(1, session.accountId);
        nlohmann::json agents = nlohmann::json::array();
        while (s.step()) {
            nlohmann::json agent = {{"id", s.text(0)},         {"name", s.text(1)},
                                    {"permission", s.text(2)}, {"vaultIds", nlohmann::json::parse(s.text(4))},
                                    {"createdAt", s.text(5)},  {"revoked", s.integer(7) != 0}};
            if (auto expires = s.optionalText(3))
                agent["expiresAt"] = *expires;
            if (auto used = s.optionalText(6))
                agent["lastUsedAt"] = *used;
            agents.push_back(std::move(agent));
        }
        return {{"agents", agents}};
    });

    // Revoked agents stay listed, marked as revoked.
    router.del("/api/v1/agents/*", [](Call& call) -> nlohmann::json {
        const Session session = Sessions::require(call);
        const std::string id = call.param(0);
        if (!Crypto::isLowerUUID(id))
            throw badRequest("Invalid id: ids are lower-case UUIDs.");
        Statement s(call.state.db, "UPDATE agents SET revoked = 1 WHERE id = ? AND account_id = ?");
        s.bind(1, id).bind(2, session.accountId).run();
        if (call.state.db.changes() == 0)
            throw notFound("There is no such agent.");
        return nlohmann::json::object();
    });
}

} // namespace devserver
