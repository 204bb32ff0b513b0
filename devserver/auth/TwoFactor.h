#pragma once

#include <cstdint>
#include <string>

namespace devserver {

struct Account;
struct ServerState;

namespace TwoFactor {

inline constexpr int recoveryCodeCount = 8;

std::string normalizedRecoveryCode(const std::string& code);
std::string newRecoveryCode();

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
