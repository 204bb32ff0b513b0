#pragma once

#include "QuiventraKit/api/SyncResponse.h"

#include <QByteArray>

#include <optional>

namespace quiventra {

// Reads a sync reply's text straight into its rows, with no parsed value in between, when the page
// is as plain as the server writes it: every member named in ASCII without escapes, known to its
// record and there once; strings without escapes; each member of the kind its record takes. For
// anything else, and for any fault, it gives nothing, and the reply is read as every other is
// (SyncResponse::fromJSON over JSONValue::parseShared), which decides; so a page reads the same
// either way, errors included. Both take the members from the records' one table (WireRecord).
class SyncPageReader {
public:
    static std::optional<SyncResponse> read(const QByteArray& body);
    // The page of a reply's body, as the sync reads it: read() where it vouches for the text, else
    // SyncResponse::fromJSON over the parsed body; the same page, or the same error, either way.
    static SyncResponse fromBody(const QByteArray& body);
};

} // namespace quiventra
