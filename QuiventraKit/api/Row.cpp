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
    row.data = Wire::optionalUtf8(o, "data");
    row.updatedAt = Wire::optionalUtf8(o, "updatedAt").value_or(QByteArray());
    row.vaultId = Vault::fieldFor(Wire::optionalText(o, "vaultId"));
    row.protectedKey = Wire::optionalUtf8(o, "protectedKey");
    return row;
}

JSONValue Row::toJSON() const {
    WireWriter writer;
    writer.text("id", id);
    writer.integer("revision", revision);
    writer.flag("deleted", deleted);
    if (data)
        writer.utf8("data", *data);
    writer.utf8("updatedAt", updatedAt);
    if (const std::optional<QString> vault = Vault::fieldFor(vaultId))
        writer.text("vaultId", *vault);
    if (protectedKey)
        writer.utf8("protectedKey", *protectedKey);
    return writer.value();
}

} // namespace quiventra
