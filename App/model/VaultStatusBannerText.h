#pragma once

#include <QString>
#include <optional>

namespace quiventra {

// The one-line warning above the item list: an ended session first, else items that could not be
// decrypted; nothing when neither holds.
struct VaultStatusBannerText {
    static std::optional<QString> text(bool needsSignIn, int unreadableCount);
    static QString systemImage() { return QStringLiteral("exclamationmark.triangle.fill"); }
};

} // namespace quiventra
