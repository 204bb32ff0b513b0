#include "QuiventraKit/api/Row.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"

namespace quiventra {

Row Row::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    Row row;
    row.id = Wire::requiredText(o, "id");
    row.revision = Wire::requiredInteger(o, "revision");
    row.deleted = Wire::flagOr(o, "deleted", false);
    row.data = Wire::optionalText(o, "data");
    row.updatedAt = Wire::textOr(o, "updatedAt", {});
    row.vaultId = Vault::fieldFor(Wire::optionalText(o, "vaultId"));
    row.protectedKey = Wire::optionalText(o, "protectedKey");
    return row;
}

JSONValue Row::toJSON() const {
    WireWriter writer;
    writer.text("id", id);
    writer.integer("revision", revision);
    writer.flag("deleted", deleted);
    if (data)
        writer.text("data", *data);
    writer.text("updatedAt", updatedAt);
    if (const std::optional<QString> vault = Vault::fieldFor(vaultId))
        writer.text("vaultId", *vault);
    if (protectedKey)
        writer.text("protectedKey", *protectedKey);
    return writer.value();
}

} // namespace quiventra
