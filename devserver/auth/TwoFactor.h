#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace devserver {

struct Account;
struct ServerState;

namespace TwoFactor {

inline constexpr int recoveryCodeCount = 8;

std::string normalizedRecoveryCode(const std::string& code);
std::string newRecoveryCode();

// The account's setup: a new secret, kept as pending until enable() turns it on; returned in base32.
std::string beginSetup(ServerState& state, const Account& account);
// Turns two-factor sign-in on with the pending secret, in place of any recovery codes a set of
// recoveryCodeCount new ones, which are returned (only their hashes are kept).
std::vector<std::string> enable(ServerState& state, const Account& account);
// Turns it off: the secrets and the recovery codes go.
void disable(ServerState& state, const Account& account);

// A six-digit code of the base32 secret for the current 30-second step or one step either side,
// of a step later than the last one a code of the account was accepted for; that step is then
// used, so a code works once and no older one works after it.
bool useTotp(ServerState& state, const Account& account, const std::string& secretBase32,
             const std::string& code);

// Uses up a matching recovery code; false when none matches.
bool useRecoveryCode(ServerState& state, const Account& account, const std::string& code);
std::int64_t recoveryCodesLeft(ServerState& state, const std::string& accountId);

// A TOTP code of the enabled secret or an unused recovery code. `usedRecovery` tells which.
bool checkCode(ServerState& state, const Account& account, const std::string& code, bool& usedRecovery);

// Code guesses share the sign-in limit of the account's address: while it refuses the address this
// throws 429 "rate_limited" with Retry-After; a wrong code counts as a failed sign-in and a right
// one ends the count, as a sign-in does.
void refuseWhileLimited(ServerState& state, const std::string& email);
bool counted(ServerState& state, const std::string& email, bool codeMatched);

} // namespace TwoFactor
} // namespace devserver
