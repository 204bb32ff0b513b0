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

// A six-digit code of the base32 secret for the current 30-second step or one step either side.
bool totpMatches(const std::string& secretBase32, const std::string& code, std::int64_t nowSeconds);

// Uses up a matching recovery code; false when none matches.
bool useRecoveryCode(ServerState& state, const Account& account, const std::string& code);
std::int64_t recoveryCodesLeft(ServerState& state, const std::string& accountId);

// A TOTP code of the enabled secret or an unused recovery code. `usedRecovery` tells which.
bool checkCode(ServerState& state, const Account& account, const std::string& code, bool& usedRecovery);

} // namespace TwoFactor
} // namespace devserver
