#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>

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

} // namespace EmailVerification
} // namespace devserver
