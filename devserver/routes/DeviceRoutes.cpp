/*
 * Lets a signed-in account list and sign out its devices, and list and revoke its agents. Each
 * handler first resolves the caller's session and passes that session's account id to the store,
 * so an id in the path is looked up together with the caller's account. Lists come wrapped in a
 * named object; a successful delete answers an empty object, and a store call that returns false
 * becomes a 404.
 */
#include "devserver/auth/Sessions.h"
#include "devserver/core/Crypto.h"
#include "devserver/http/HttpError.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"
#include "devserver/store/Agents.h"

namespace devserver {

namespace {

nlohmann::json toJson(const Agent& a) {
    nlohmann::json agent = {{"id", a.id},
                            {"name", a.name},
                            {"permission", a.permission},
                            {"vaultIds", a.vaultIds},
                            {"createdAt", a.createdAt},
                            {"revoked", a.revoked}};
    // Optional times are left out of the object when unset, not sent as null, so a reader must
    // test for the key.
    if (a.expiresAt)
        agent["expiresAt"] = *a.expiresAt;
    if (a.lastUsedAt)
        agent["lastUsedAt"] = *a.lastUsedAt;
    return agent;
}

} // namespace

void addDeviceRoutes(Router& router) {
    router.get("/api/v1/devices", [](Call& call) -> nlohmann::json {
        const Session session = Sessions::require(call);
        nlohmann::json devices = nlohmann::json::array();
        // Each device's id is compared with the id of the session making the request, so "current"
        // marks the caller's own entry.
        for (const Device& d : Sessions::devices(call.state, session.accountId))
            devices.push_back({{"id", d.id},
                               {"name", d.name},
                               {"type", d.type},
                               {"createdAt", d.createdAt},
                               {"lastSeenAt", d.lastSeenAt},
                               {"current", d.id == session.id}});
        return {{"devices", devices}};
    });

    // Signs that device out: its next request is answered 401 "unauthorized".
    router.del("/api/v1/devices/*", [](Call& call) -> nlohmann::json {
        const Session session = Sessions::require(call);
        if (!Sessions::endDevice(call.state, session.accountId, call.param(0)))
            throw notFound("There is no such device.");
        return nlohmann::json::object();
    });

    router.get("/api/v1/agents", [](Call& call) -> nlohmann::json {
        const Session session = Sessions::require(call);
        nlohmann::json agents = nlohmann::json::array();
        for (const Agent& agent : Agents::ofAccount(call.state.db, session.accountId))
            agents.push_back(toJson(agent));
        return {{"agents", agents}};
    });

    // Revoked agents stay listed, marked as revoked.
    router.del("/api/v1/agents/*", [](Call& call) -> nlohmann::json {
        const Session session = Sessions::require(call);
        const std::string id = call.param(0);
        // The format is checked before the lookup, so a malformed or upper-case id gets a 400 and
        // a well-formed unknown one a 404.
        if (!Crypto::isLowerUUID(id))
            throw badRequest("Invalid id: ids are lower-case UUIDs.");
        if (!Agents::revoke(call.state.db, session.accountId, id))
            throw notFound("There is no such agent.");
        return nlohmann::json::object();
    });
}

} // namespace devserver
