/*
 * Manages an account's TOTP secret and recovery codes and checks the codes typed at sign-in. A
 * secret starts as pending in beginSetup() and becomes the active one in enable(), which checks no
 * code itself. checkCode() tries TOTP first and then the recovery codes; either kind is used up by
 * a match. Callers wrap a check between refuseWhileLimited() before it and counted() after it, so
 * that guesses are limited by address.
 */
#include "devserver/auth/TwoFactor.h"

#include "devserver/core/Crypto.h"
#include "devserver/http/HttpError.h"
#include "devserver/server/ServerState.h"
#include "devserver/store/Accounts.h"

#include <cctype>
#include <optional>

namespace devserver {

namespace TwoFactor {

// Recovery codes are compared without blanks and hyphens and in lower case.
std::string normalizedRecoveryCode(const std::string& code) {
    std::string out;
    // The unsigned type matters: isspace() and tolower() are undefined for negative char values.
    // For example, "ABCDE-FGH23" becomes "abcdefgh23".
    for (unsigned char c : code)
        if (!std::isspace(c) && c != '-')
            out += char(std::tolower(c));
    return out;
}

std::string newRecoveryCode() {
    // The letters i, l and o and the digits 0 and 1 are left out because they are easily misread.
    static const char alphabet[] = "abcdefghjkmnpqrstuvwxyz23456789";
    std::string code;
    for (int i = 0; i < 10; ++i) {
        if (i == 5)
            code += '-';
        // The array's size includes the terminating NUL, so one is subtracted to draw from the 31
        // real characters.
        code += alphabet[Crypto::randomBelow(sizeof alphabet - 1)];
    }
    return code;
}

std::string beginSetup(ServerState& state, const Account& account) {
    const std::string secret = Crypto::base32(Crypto::randomBytes(20));
    // Only the pending column changes, so an already active secret keeps working until enable().
    // Starting again replaces the earlier pending secret.
    Statement(state.db, "UPDATE accounts SET totp_pending = ? WHERE id = ?")
        .bind(1, secret)
        .bind(2, account.id)
        .run();
    return secret;
}

std::vector<std::string> enable(ServerState& state, const Account& account) {
    // The switch, the removal of old codes and the new inserts are committed together, so the
    // account does not end up enabled with only part of its codes.
    Transaction tx(state.db);
    // SQL reads the right-hand sides from the row as it was, so totp_secret receives the pending
    // value although the same statement clears it. A setup must have been begun, or the secret
    // becomes NULL.
    Statement(
        state.db,
        "UPDATE accounts SET two_factor = 1, totp_secret = totp_pending, totp_pending = NULL WHERE id = ?")
        .bind(1, account.id)
        .run();
    Statement(state.db, "DELETE FROM recovery_codes WHERE account_id = ?").bind(1, account.id).run();
    std::vector<std::string> codes;
    for (int i = 0; i < recoveryCodeCount; ++i) {
        codes.push_back(newRecoveryCode());
        // The hash is taken over the normalized form, as in useRecoveryCode(), while the caller
        // receives the code with its hyphen.
        Statement(state.db, "INSERT INTO recovery_codes (account_id, code_hash) VALUES (?, ?)")
            .bind(1, account.id)
            .bind(2, Accounts::hashAccountSecret(state.secret, account, normalizedRecoveryCode(codes.back())))
            .run();
    }
    tx.commit();
    return codes;
}

void disable(ServerState& state, const Account& account) {
    Transaction tx(state.db);
    Statement(state.db,
              "UPDATE accounts SET two_factor = 0, totp_secret = NULL, totp_pending = NULL WHERE id = ?")
        .bind(1, account.id)
        .run();
    Statement(state.db, "DELETE FROM recovery_codes WHERE account_id = ?").bind(1, account.id).run();
    tx.commit();
}

bool isSixDigits(const std::string& code) {
    if (code.size() != 6)
        return false;
    for (unsigned char c : code)
        if (c < '0' || c > '9')
            return false;
    return true;
}

std::int64_t lastUsedStep(ServerState& state, const Account& account) {
    Statement s(state.db, "SELECT totp_used_step FROM accounts WHERE id = ?");
    s.bind(1, account.id);
    // Without a row, -1 lies below every real step and so rules none out.
    return s.step() ? s.integer(0) : -1;
}

bool useTotp(ServerState& state, const Account& account, const std::string& secretBase32,
             const std::string& code) {
    const auto secret = Crypto::fromBase32(secretBase32);
    if (!secret || !isSixDigits(code))
        return false;
    // At second 95 the step is 3, so the codes of steps 2, 3 and 4 are tried.
    const std::int64_t step = state.clock.nowSeconds() / 30;
    const std::int64_t lastUsed = lastUsedStep(state, account);
    std::optional<std::int64_t> matched;
    // The loop runs through all three steps, and the single & evaluates both sides, so the time
    // taken does not depend on which step matched.
    for (std::int64_t s = step - 1; s <= step + 1; ++s)
        if (Crypto::equal(Crypto::totp(*secret, s), code) & (s > lastUsed))
            matched = s;
    if (!matched)
        return false;
    // The matched step is stored, not the current one. If step 3 was accepted, codes of steps 2
    // and 3 are refused from then on, while step 4 still works.
    Statement(state.db, "UPDATE accounts SET totp_used_step = ? WHERE id = ?")
        .bind(1, *matched)
        .bind(2, account.id)
        .run();
    return true;
}

bool useRecoveryCode(ServerState& state, const Account& account, const std::string& code) {
    const std::string normalized = normalizedRecoveryCode(code);
    // Input such as "--" has nothing left after normalizing and is refused before any hashing.
    if (normalized.empty())
        return false;
    const std::string hash = Accounts::hashAccountSecret(state.secret, account, normalized);
    // One DELETE both finds and consumes the code, so there is no gap between check and removal in
    // which it could be used twice.
    Statement s(state.db, "DELETE FROM recovery_codes WHERE account_id = ? AND code_hash = ?");
    s.bind(1, account.id).bind(2, hash).run();
    return state.db.changes() > 0;
}

std::int64_t recoveryCodesLeft(ServerState& state, const std::string& accountId) {
    Statement s(state.db, "SELECT COUNT(*) FROM recovery_codes WHERE account_id = ?");
    s.bind(1, accountId);
    return s.step() ? s.integer(0) : 0;
}

bool checkCode(ServerState& state, const Account& account, const std::string& code, bool& usedRecovery) {
    usedRecovery = false;
    if (account.totpSecret && useTotp(state, account, *account.totpSecret, code))
        return true;
    usedRecovery = useRecoveryCode(state, account, code);
    return usedRecovery;
}

void refuseWhileLimited(ServerState& state, const std::string& email) {
    if (const auto wait = state.signIn.retryAfter(email, state.clock.nowMs()))
        throw rateLimited(*wait);
}

bool counted(ServerState& state, const std::string& email, bool codeMatched) {
    // The result is passed through unchanged, so a caller can wrap its check in this call.
    if (codeMatched)
        state.signIn.reset(email);
    else
        state.signIn.noteFailure(email, state.clock.nowMs());
    return codeMatched;
}

} // namespace TwoFactor
} // namespace devserver
