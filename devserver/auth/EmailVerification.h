#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace devserver {

struct Account;
struct ServerState;

// Confirmation of an account's e-mail address with an 8-digit code; the code is "mailed" through
// ServerState::sendMail and only its hash is kept.
namespace EmailVerification {

inline constexpr std::int64_t codeLifetimeMs = 15 * 60 * 1000;
inline constexpr std::int64_t resendDelayMs = 60 * 1000;
inline constexpr int maxTries = 5;

void sendCode(ServerState& state, const Account& account);

// The hand-off of a sign-in refused for an unconfirmed address: a new verification token and the
// seconds until another code may be asked for. Sends a code when none is usable and a resend is due.
nlohmann::json challenge(ServerState& state, const Account& account);

// Confirms the address of the account with its code; a wrong code counts as a try. Throws 400
// "code_expired" when no usable code is left, 400 "invalid_code" for a wrong one.
void confirm(ServerState& state, const std::string& accountId, const std::string& code);

// Mails a new code and gives the reply body, or throws 429 "rate_limited" with Retry-After while
// the last code is too recent to replace.
nlohmann::json resend(ServerState& state, const Account& account);

} // namespace EmailVerification
} // namespace devserver
