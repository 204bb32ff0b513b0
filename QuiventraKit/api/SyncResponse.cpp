#include "QuiventraKit/api/SyncResponse.h"

#include "QuiventraKit/api/WireReader.h"

namespace quiventra {

SyncResponse SyncResponse::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    SyncResponse page;
    page.revision = Wire::requiredInteger(o, "revision");
    page.items = Wire::listOr<Row>(o, "items", &Row::fromJSON);
    page.folders = Wire::listOr<Row>(o, "folders", &Row::fromJSON);
    page.vaults = Wire::listOr<Row>(o, "vaults", &Row::fromJSON);
    page.hasMore = Wire::flagOr(o, "hasMore", false);
    return page;
}

} // namespace quiventra
