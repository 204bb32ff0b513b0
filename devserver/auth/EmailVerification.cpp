/*
 * Confirms an account's email address with a code sent by mail. sendCode() stores a hash of the
 * code with its expiry, its failed tries and the earliest time for a resend. challenge() sends a
 * code if one is due and creates the verification session, resend() replaces the code once its
 * delay is over, and confirm() checks an entered code and marks the address verified.
 */
#include "devserver/auth/EmailVerification.h"

#include "devserver/auth/Sessions.h"
#include "devserver/core/Crypto.h"
#include "devserver/http/HttpError.h"
#include "devserver/server/ServerState.h"
#include "devserver/store/Accounts.h"

#include <cstdio>

namespace devserver {

namespace EmailVerification {

namespace {

struct StoredCode {
    std::string hash;
    std::int64_t expiresMs;
    int tries;
    std::int64_t resendAfterMs;
};

std::optional<StoredCode> stored(ServerState& state, const std::string& accountId) {
    Statement s(state.db,
                "SELECT code_hash, expires_ms, tries, resend_after_ms FROM email_codes WHERE account_id = ?");
    s.bind(1, accountId);
    if (!s.step())
        return std::nullopt;
    return StoredCode{s.text(0), s.integer(1), int(s.integer(2)), s.integer(3)};
}

bool usable(const StoredCode& code, std::int64_t nowMs) {
    // A code is already expired at the very millisecond of `expiresMs`.
    return code.expiresMs > nowMs && code.tries < maxTries;
}

std::int64_t secondsUntil(std::int64_t atMs, std::int64_t nowMs) {
    // Rounds up, so a client that waits this long is not early: 59001 ms gives 60. A time already
    // reached gives 0.
    return atMs > nowMs ? (atMs - nowMs + 999) / 1000 : 0;
}

} // namespace

void sendCode(ServerState& state, const Account& account) {
    char code[9];
    // Padded to eight digits, so 42 is sent as "00000042"; the ninth byte of the buffer ends the
    // string.
    std::snprintf(code, sizeof code, "%08u", Crypto::randomBelow(100000000));
    const std::int64_t now = state.clock.nowMs();
    // A new code starts with 0 tries, which is why both callers wait for the resend time before
    // replacing one.
    Statement s(state.db, "INSERT OR REPLACE INTO email_codes (account_id, code_hash, expires_ms, tries, "
                          "resend_after_ms) VALUES (?, ?, ?, 0, ?)");
    s.bind(1, account.id).bind(2, Accounts::hashAccountSecret(state.secret, account, code));
    s.bind(3, now + codeLifetimeMs).bind(4, now + resendDelayMs).run();
    state.sendMail(account.email, "verification", code);
}

nlohmann::json challenge(ServerState& state, const Account& account) {
    const std::int64_t now = state.clock.nowMs();
    // A spent or expired code is replaced only once a resend is due, so signing in again yields
    // neither more mail nor more guesses than asking for a resend would.
    auto code = stored(state, account.id);
    if (!code || (!usable(*code, now) && code->resendAfterMs <= now)) {
        sendCode(state, account);
        // Read again so that the reply carries the resend time just written.
        code = stored(state, account.id);
    }
    const std::string token = Sessions::create(state, account.id, Sessions::verification, "", "",
                                               now + Sessions::verificationLifetimeMs);
    return {{"token", token},
            {"email", account.email},
            {"resendAfterSeconds", secondsUntil(code->resendAfterMs, now)}};
}

void confirm(ServerState& state, const std::string& accountId, const std::string& code) {
    // Not an account a session requires: a confirmation whose account is gone has only an expired code.
    const auto account = Accounts::byId(state.db, accountId);
    const std::int64_t now = state.clock.nowMs();
    auto storedCode = stored(state, accountId);
    // A missing account, no code, an expired one and one with its tries used up all give the same
    // error.
    if (!account || !storedCode || !usable(*storedCode, now))
        throw HttpError(400, "code_expired", "The code has expired or was tried too many times.");
    if (!Crypto::equal(Accounts::hashAccountSecret(state.secret, *account, code), storedCode->hash)) {
        // Counted before the throw. Once `maxTries` is reached, usable() turns away even the right
        // code.
        Statement(state.db, "UPDATE email_codes SET tries = tries + 1 WHERE account_id = ?")
            .bind(1, account->id)
            .run();
        throw HttpError(400, "invalid_code", "The code is not correct.");
    }
    Statement(state.db, "UPDATE accounts SET email_verified = 1 WHERE id = ?").bind(1, account->id).run();
    // Makes the code work once: a second confirmation finds no row and gets "code_expired".
    Statement(state.db, "DELETE FROM email_codes WHERE account_id = ?").bind(1, account->id).run();
    // The address is confirmed: every pending confirmation of the account ends with it.
    Statement(state.db, "DELETE FROM sessions WHERE account_id = ? AND kind = ?")
        .bind(1, account->id)
        .bind(2, std::string(Sessions::verification))
        .run();
}

nlohmann::json resend(ServerState& state, const Account& account) {
    const std::int64_t now = state.clock.nowMs();
    // Unlike challenge(), this does not ask whether the old code is still usable; once the delay
    // is over it is replaced either way.
    if (const auto code = stored(state, account.id); code && code->resendAfterMs > now) {
        HttpError error(429, "rate_limited", "A new code can be sent shortly.");
        error.retryAfter = secondsUntil(code->resendAfterMs, now);
        throw error;
    }
    sendCode(state, account);
    return {{"resendAfterSeconds", resendDelayMs / 1000}, {"expiresInSeconds", codeLifetimeMs / 1000}};
}

} // namespace EmailVerification
} // namespace devserver
