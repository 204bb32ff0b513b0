#pragma once

#include <QString>

// The engine's fixed limits and constants; none is configurable.
namespace quiventra::VaultLimits {

// The longest sealed envelope written for an item, folder or vault metadata, and the largest row a
// sync accepts (data and protected key together, UTF-8 bytes).
inline constexpr qint64 maxRowBytes = 262144;
// The most rows (items, folders and vaults together) and row bytes one sync may download.
inline constexpr qint64 maxRows = 10000;
inline constexpr qint64 maxTotalBytes = 104857600;
// The most password-history entries an item keeps when saved.
inline constexpr int maxPasswordHistory = 20;
// At or below this many remaining recovery codes the engine keeps the count and the app warns.
inline constexpr int recoveryCodeWarningThreshold = 2;
// Lifetime of a pending e-mail confirmation, from the sign-in attempt that started it.
inline constexpr double verificationSessionLifetime = 3600.0;
// Plain http is allowed only for the device's own addresses.
inline constexpr bool allowsInsecureLANServers = false;
// The longest invite code, in characters after normalising.
inline constexpr int maxInviteCodeLength = 64;

// Appended to the name of an item saved as a conflict copy.
inline QString conflictSuffix() {
    return QStringLiteral(" (conflict copy)");
}

} // namespace quiventra::VaultLimits
