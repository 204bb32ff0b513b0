/*
 * Picks the warning text: with an ended session and 3 unreadable items only the session is
 * mentioned, and without one a count below 1 gives no text.
 */
#include "App/model/VaultStatusBannerText.h"

namespace quiventra {

std::optional<QString> VaultStatusBannerText::text(bool needsSignIn, int unreadableCount) {
    if (needsSignIn)
        return QStringLiteral("Your session ended. Log out and sign in again to sync changes.");
    if (unreadableCount < 1)
        return std::nullopt;
    const bool one = unreadableCount == 1;
    return QStringLiteral("%1 item%2 could not be decrypted and %3 not shown.")
        .arg(QString::number(unreadableCount), one ? "" : "s", one ? "is" : "are");
}

} // namespace quiventra
