/*
 * Gives tests direct control of the running server: reading sent mail and the request log,
 * queueing scripted replies, writing rows and agents, rolling an account back, ending sessions,
 * and changing the clock and limits. Where an account is needed, it is found by the e-mail address
 * in the body and not by a session. Scripts queued here are taken up by Router::dispatch on later
 * ordinary requests, and the clock and limits are shared state that later calls see.
 */
#include "devserver/auth/Sessions.h"
#include "devserver/core/Crypto.h"
#include "devserver/core/JsonInput.h"
#include "devserver/http/HttpError.h"
#include "devserver/routes/Routes.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"
#include "devserver/store/Accounts.h"
#include "devserver/store/Rows.h"

namespace devserver {

namespace {

// Throws a 404 when no account matches, so callers can use the result without a test.
Account accountOf(Call& call, const nlohmann::json& body) {
    auto account = Accounts::byEmail(call.state.db, Input::text(body, "email"));
    if (!account)
        throw notFound("There is no account with that e-mail address.");
    return *account;
}

// An absent or null key gives an empty list, and a single element that is not a string refuses the
// whole list.
nlohmann::json stringList(const nlohmann::json& body, const char* key) {
    const auto it = body.find(key);
    if (it == body.end() || it->is_null())
        return nlohmann::json::array();
    if (!it->is_array())
        throw badRequest(std::string("\"") + key + "\" must be a list of strings.");
    for (const auto& v : *it)
        if (!v.is_string())
            throw badRequest(std::string("\"") + key + "\" must be a list of strings.");
    return *it;
}

// No base revision, id format, vault or size is checked, so a test can place a row that putRow
// would refuse, such as one already deleted.
nlohmann::json insertRow(Call& call) {
    const nlohmann::json body = call.body();
    const Account account = accountOf(call, body);
    const std::string kind = Input::text(body, "kind");
    if (kind != "item" && kind != "folder" && kind != "vault")
        throw badRequest("\"kind\" must be item, folder or vault.");
    Row row;
    row.kind = kind;
    row.id = Input::optionalText(body, "id").value_or(Crypto::uuid());
    row.deleted = Input::optionalBoolean(body, "deleted").value_or(false);
    row.data = Input::optionalText(body, "data");
    row.vaultId = Input::optionalText(body, "vaultId");
    row.protectedKey = Input::optionalText(body, "protectedKey");
    row.updatedAt = Input::optionalText(body, "updatedAt").value_or(call.state.clock.nowIso());
    Transaction tx(call.state.db);
    // A given revision can raise the account's counter but not lower it: at 10, a row with 4
    // leaves 10 and a row with 15 makes it 15. Without MAX, a low one would move the counter back
    // and later writes could repeat numbers already used.
    if (auto revision = Input::optionalInteger(body, "revision")) {
        row.revision = *revision;
        Statement(call.state.db, "UPDATE accounts SET revision = MAX(revision, ?) WHERE id = ?")
            .bind(1, *revision)
            .bind(2, account.id)
            .run();
    } else {
        row.revision = Accounts::nextRevision(call.state.db, account.id);
    }
    Rows::save(call.state.db, account.id, row);
    tx.commit();
    return {{"id", row.id}, {"revision", row.revision}};
}

// Puts the account back to an earlier revision, as a server restored from a backup would be: rows
// written after it are gone.
nlohmann::json rollback(Call& call) {
    const nlohmann::json body = call.body();
    const Account account = accountOf(call, body);
    const std::int64_t revision = Input::integer(body, "revision");
    Transaction tx(call.state.db);
    // Rows at exactly the given revision stay: of 3, 5 and 8, a rollback to 5 deletes 8. A row
    // last written after that revision goes altogether, as no earlier content is put back.
    Statement(call.state.db, "DELETE FROM rows WHERE account_id = ? AND revision > ?")
        .bind(1, account.id)
        .bind(2, revision)
        .run();
    // The counter is set outright, unlike in insertRow, so it can go down as well as up. It shares
    // a transaction with the delete, so rows and counter change together.
    Statement(call.state.db, "UPDATE accounts SET revision = ? WHERE id = ?")
        .bind(1, revision)
        .bind(2, account.id)
        .run();
    tx.commit();
    return {{"revision", revision}};
}

nlohmann::json createAgent(Call& call) {
    const nlohmann::json body = call.body();
    const Account account = accountOf(call, body);
    const std::string id = Crypto::uuid();
    // The agent starts unrevoked, and its vault list is stored as the text of a JSON array. An
    // absent list becomes [], and an absent name or permission becomes "Agent" or "read".
    Statement s(call.state.db, "INSERT INTO agents (id, account_id, name, permission, expires_at, vault_ids, "
                               "created_at, last_used_at, revoked) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)");
    s.bind(1, id).bind(2, account.id).bind(3, Input::optionalText(body, "name").value_or("Agent"));
    s.bind(4, Input::optionalText(body, "permission").value_or("read"));
    s.bind(5, Input::optionalText(body, "expiresAt")).bind(6, stringList(body, "vaultIds").dump());
    s.bind(7, call.state.clock.nowIso()).bind(8, Input::optionalText(body, "lastUsedAt")).run();
    return {{"id", id}};
}

nlohmann::json revokeToken(Call& call) {
    const nlohmann::json body = call.body();
    // A token takes precedence, and the e-mail address is then not read. An unknown token is a
    // 404, but an account without sessions answers with 0 ended.
    if (auto token = Input::optionalText(body, "token")) {
        if (!Sessions::endByToken(call.state, *token))
            throw notFound("No live session has that token.");
        return {{"ended", 1}};
    }
    const Account account = accountOf(call, body);
    Statement(call.state.db, "DELETE FROM sessions WHERE account_id = ?").bind(1, account.id).run();
    // The count belongs to the delete just run, so no other statement may come between them.
    return {{"ended", call.state.db.changes()}};
}

// A time limit of the body, in milliseconds from 1 to an hour, or the current one.
std::int64_t timeLimit(const nlohmann::json& body, const char* key,
                       const std::atomic<std::int64_t>& current) {
    // A key left out keeps the current value, which goes through the same range check.
    const std::int64_t ms = Input::optionalInteger(body, key).value_or(current.load());
    if (ms < 1 || ms > 3600000)
        throw badRequest(std::string("\"") + key + "\" must be from 1 to 3600000.");
    return ms;
}

} // namespace

// The log and script handlers go straight through call.state.hooks, so it must be set before they
// can be called.
void addTestHookRoutes(Router& router) {
    router.hook("GET", "/__test/outbox", [](Call& call) -> nlohmann::json {
        nlohmann::json mail = nlohmann::json::array();
        for (const Mail& m : call.state.outbox)
            mail.push_back({{"to", m.to}, {"kind", m.kind}, {"code", m.code}, {"sentAt", m.sentAt}});
        return {{"mail", mail}};
    });
    router.hook("DELETE", "/__test/outbox", [](Call& call) -> nlohmann::json {
        call.state.outbox.clear();
        return nlohmann::json::object();
    });
    router.hook("GET", "/__test/requests", [](Call& call) -> nlohmann::json {
        return {{"requests", call.state.hooks->requestLog()}};
    });
    router.hook("DELETE", "/__test/requests", [](Call& call) -> nlohmann::json {
        call.state.hooks->clearLog();
        return nlohmann::json::object();
    });
    router.hook("POST", "/__test/script", [](Call& call) -> nlohmann::json {
        call.state.hooks->addScript(ScriptedReply::fromJson(call.body()));
        return nlohmann::json::object();
    });
    router.hook("DELETE", "/__test/script", [](Call& call) -> nlohmann::json {
        call.state.hooks->clearScripts();
        return nlohmann::json::object();
    });
    router.hook("POST", "/__test/agents", createAgent);
    router.hook("POST", "/__test/rows", insertRow);
    router.hook("POST", "/__test/rollback", rollback);
    router.hook("POST", "/__test/revoke-token", revokeToken);
    router.hook("POST", "/__test/clock", [](Call& call) -> nlohmann::json {
        const std::int64_t seconds = Input::integer(call.body(), "advanceSeconds");
        // Between 1970 and the end of 9999, which every date the server writes can show.
        constexpr std::int64_t endOfTimeMs = 253402300800000;
        const std::int64_t nowMs = call.state.clock.nowMs();
        // Division rounds toward zero: at 5500 ms the furthest step back is 5 seconds, which
        // leaves 500 ms. The upper bound gives up one second to stay short of the end. Checking
        // before the multiplication also keeps seconds * 1000 from overflowing.
        if (seconds < -nowMs / 1000 || seconds > (endOfTimeMs - nowMs) / 1000 - 1)
            throw badRequest("\"advanceSeconds\" must keep the clock between 1970 and 9999.");
        call.state.clock.advance(seconds * 1000);
        return {{"now", call.state.clock.nowIso()}};
    });
    router.hook("POST", "/__test/limits", [](Call& call) -> nlohmann::json {
        const nlohmann::json body = call.body();
        call.state.limits.rowBytes =
            Input::optionalInteger(body, "rowBytes").value_or(call.state.limits.rowBytes);
        call.state.limits.accountBytes =
            Input::optionalInteger(body, "accountBytes").value_or(call.state.limits.accountBytes);
        ConnectionLimits& connections = call.state.connections;
        // All three timeouts are checked before the first is stored, so a bad one changes none of
        // them.
        const std::int64_t request = timeLimit(body, "requestTimeoutMs", connections.requestTimeoutMs);
        const std::int64_t idle = timeLimit(body, "keepAliveTimeoutMs", connections.keepAliveTimeoutMs);
        const std::int64_t worker = timeLimit(body, "idleWorkerMs", connections.idleWorkerMs);
        connections.requestTimeoutMs = request;
        connections.keepAliveTimeoutMs = idle;
        connections.idleWorkerMs = worker;
        return {{"rowBytes", call.state.limits.rowBytes},
                {"accountBytes", call.state.limits.accountBytes},
                {"requestTimeoutMs", request},
                {"keepAliveTimeoutMs", idle},
                {"idleWorkerMs", worker}};
    });
    router.hook("POST", "/__test/invites", [](Call& call) -> nlohmann::json {
        // The normalized code is both stored and returned, so a test sees the form that was kept.
        // Adding a code already present is no error.
        const std::string code = normalizedInviteCode(Input::nonEmptyText(call.body(), "code"));
        Statement(call.state.db, "INSERT OR IGNORE INTO invites (code) VALUES (?)").bind(1, code).run();
        return {{"code", code}};
    });
}

} // namespace devserver
