#pragma once

#include <QString>

#include <optional>

// The rules for the e-mail address, invite code and confirmation code a user types. Shared by the
// screens (to enable buttons and format input) and the engine (to check what arrives); no state.
namespace quiventra::InputRules {

// A plain lower-case ASCII mailbox: dot-separated atoms of at most 64 characters before the "@",
// a domain of 4 to 253 characters with at least two labels. Lower-case the address first.
bool isPlainMailbox(const QString& address);

// White space, line breaks and "-" removed, the rest upper-cased; nothing when that leaves nothing.
std::optional<QString> normalizedInviteCode(const QString& text);

// Exactly eight ASCII digits once white space, line breaks and "-" are removed; else nothing.
std::optional<QString> normalizedVerificationCode(const QString& text);

// The first eight ASCII digits of the text, shown as "1234-5678" from the fifth digit on.
QString formattedVerificationCode(const QString& text);

} // namespace quiventra::InputRules
