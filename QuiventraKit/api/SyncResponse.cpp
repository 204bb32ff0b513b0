/*
 * Reads a page of changed rows from parsed JSON by its member table. Only revision is required: a
 * missing list stays empty and a missing hasMore stays false.
 */
#include "QuiventraKit/api/SyncResponse.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireRecord.h"

namespace quiventra {

namespace {

constexpr WireField<SyncResponse> fields[] = {
    {QLatin1StringView("revision"), true, &SyncResponse::revision},
    {QLatin1StringView("items"), false, &SyncResponse::items},
    {QLatin1StringView("folders"), false, &SyncResponse::folders},
    {QLatin1StringView("vaults"), false, &SyncResponse::vaults},
    {QLatin1StringView("hasMore"), false, &SyncResponse::hasMore},
};

constexpr WireRecord<SyncResponse> record{fields};

} // namespace

// Defined here because WireRecord.h only forward-declares Row. One malformed row throws out of
// readList and so fails the whole page.
void Wire::read(const JSONValue& value, QList<Row>& into) {
    into = readList<Row>(value, &Row::fromJSON);
}

const WireRecord<SyncResponse>& SyncResponse::wireRecord() {
    return record;
}

SyncResponse SyncResponse::fromJSON(const JSONValue& value) {
    return Wire::readRecord(Wire::object(value), record);
}

} // namespace quiventra
