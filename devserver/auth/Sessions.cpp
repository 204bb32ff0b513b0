/*
 * Issues bearer tokens and turns them back into rows of the sessions table. create() hands out the
 * plain token once and stores its hash; find() hashes a presented token the same way to look it
 * up. require() and requireAccount() build on find() to admit a request, and the remaining
 * functions list or delete rows. Signed-in and verification sessions share the table, so the
 * device queries filter on kind.
 */
#include "devserver/auth/Sessions.h"

#include "devserver/store/Accounts.h"

#include "devserver/core/Crypto.h"
#include "devserver/http/HttpError.h"
#include "devserver/server/Router.h"
#include "devserver/server/ServerState.h"

namespace devserver::Sessions {

namespace {
std::string tokenHash(const std::string& token) {
    return Crypto::hex(Crypto::sha256(token));
}
} // namespace

std::string create(ServerState& state, const std::string& accountId, const char* kind,
                   const std::string& deviceName, const std::string& deviceType,
                   std::optional<std::int64_t> expiresMs) {
    const std::string token = Crypto::token();
    const std::string now = state.clock.nowIso();
    Statement s(state.db, "INSERT INTO sessions (id, account_id, token_hash, kind, device_name, device_type, "
                          "created_at, last_seen_at, expires_ms) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // The row id is a separate UUID, so a session can be listed and ended by id without revealing
    // anything about its token.
    s.bind(1, Crypto::uuid()).bind(2, accountId).bind(3, tokenHash(token)).bind(4, std::string(kind));
    s.bind(5, deviceName).bind(6, deviceType).bind(7, now).bind(8, now);
    if (expiresMs)
        s.bind(9, *expiresMs);
    else
        s.bindNull(9);
    s.run();
    return token;
}

std::optional<Session> find(ServerState& state, const std::string& token) {
    if (token.empty())
        return std::nullopt;
    Statement s(state.db, "SELECT id, account_id, kind, expires_ms FROM sessions WHERE token_hash = ?");
    s.bind(1, tokenHash(token));
    if (!s.step())
        return std::nullopt;
    // A NULL expiry never runs out, so the column is tested for a value before it is compared. A
    // session expiring at exactly the current millisecond is already over; its row is passed over
    // here, not deleted.
    if (s.optionalText(3) && s.integer(3) <= state.clock.nowMs())
        return std::nullopt;
    return Session{s.text(0), s.text(1), s.text(2)};
}

Session require(Call& call, const char* kind) {
    auto session = find(call.state, call.bearer());
    // The kind is compared as text. A verification token on a signed-in route gets the same 401 as
    // an unknown token.
    if (!session || session->kind != kind)
        throw unauthorized();
    if (session->kind == signedIn)
        Statement(call.state.db, "UPDATE sessions SET last_seen_at = ? WHERE id = ?")
            .bind(1, call.state.clock.nowIso())
            .bind(2, session->id)
            .run();
    return *session;
}

SignedInAccount requireAccount(Call& call, const char* kind) {
    Session session = require(call, kind);
    std::optional<Account> account = Accounts::byId(call.state.db, session.accountId);
    if (!account)
        throw unauthorized();
    return {std::move(session), std::move(*account)};
}

void end(ServerState& state, const std::string& sessionId) {
    Statement(state.db, "DELETE FROM sessions WHERE id = ?").bind(1, sessionId).run();
}

bool endByToken(ServerState& state, const std::string& token) {
    auto session = find(state, token);
    if (!session)
        return false;
    // Going through find() means an expired token reports false and leaves its row in place.
    end(state, session->id);
    return true;
}

std::vector<Device> devices(ServerState& state, const std::string& accountId) {
    Statement s(state.db, "SELECT id, device_name, device_type, created_at, last_seen_at FROM sessions "
                          "WHERE account_id = ? AND kind = ? ORDER BY created_at, rowid");
    s.bind(1, accountId).bind(2, std::string(signedIn));
    std::vector<Device> found;
    while (s.step())
        found.push_back({s.text(0), s.text(1), s.text(2), s.text(3), s.text(4)});
    return found;
}

bool endDevice(ServerState& state, const std::string& accountId, const std::string& deviceId) {
    // The account condition keeps one account from ending another's session by id, and the kind
    // condition leaves pending verifications alone.
    Statement(state.db, "DELETE FROM sessions WHERE id = ? AND account_id = ? AND kind = ?")
        .bind(1, deviceId)
        .bind(2, accountId)
        .bind(3, std::string(signedIn))
        .run();
    // This count belongs to the DELETE just run, so no other write may come between the two.
    return state.db.changes() > 0;
}

} // namespace devserver::Sessions
