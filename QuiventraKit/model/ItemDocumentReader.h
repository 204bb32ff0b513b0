#pragma once

#include "QuiventraKit/model/VaultItem.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace quiventra {

// An item's plaintext document read straight from its text into the item, where the document is
// as plain as this program writes it: one object whose members, and those of its parts, are each
// an own key of their record (DocumentMembers; in ASCII, without escapes), once, of its own kind
// (folderId and totp may be null). Nothing for any other document, which the parsed reading decides
// (VaultItem::fromJSON); what this one reads, that one reads the same.
namespace ItemDocumentReader {

std::optional<VaultItem> read(const QString& id, std::optional<qint64> revision, QByteArrayView plaintext);

} // namespace ItemDocumentReader

} // namespace quiventra
