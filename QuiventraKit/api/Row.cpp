/*
 * Maps a row to and from JSON. Reading follows one table of members, which wireRecord also hands
 * to other readers, while toJSON names each member by hand, so a member added to the table has to
 * be added there as well.
 */
#include "QuiventraKit/api/Row.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireRecord.h"
#include "QuiventraKit/api/WireWriter.h"

namespace quiventra {

namespace {

// A row without id or revision is refused; the other members keep their defaults when absent or
// null.
constexpr WireField<Row> fields[] = {
    {QLatin1StringView("id"), true, &Row::id},
    {QLatin1StringView("revision"), true, &Row::revision},
    {QLatin1StringView("deleted"), false, &Row::deleted},
    {QLatin1StringView("data"), false, &Row::data},
    {QLatin1StringView("updatedAt"), false, &Row::updatedAt},
    {QLatin1StringView("vaultId"), false, &Row::vaultId},
    {QLatin1StringView("protectedKey"), false, &Row::protectedKey},
};

// The default vault, named, is kept as no vault named.
void settleVault(Row& row) {
    row.vaultId = Vault::fieldFor(row.vaultId);
}

constexpr WireRecord<Row> record{fields, &settleVault};

} // namespace

const WireRecord<Row>& Row::wireRecord() {
    return record;
}

Row Row::fromJSON(const JSONValue& value) {
    return Wire::readRecord(Wire::object(value), record);
}

JSONValue Row::toJSON() const {
    WireWriter writer;
    writer.text("id", id);
    writer.integer("revision", revision);
    writer.flag("deleted", deleted);
    if (data)
        writer.utf8("data", *data);
    writer.utf8("updatedAt", updatedAt);
    // Settled again here because a row built in code has not been through the record's finish
    // step.
    if (const std::optional<QString> vault = Vault::fieldFor(vaultId))
        writer.text("vaultId", *vault);
    if (protectedKey)
        writer.utf8("protectedKey", *protectedKey);
    return writer.value();
}

} // namespace quiventra
