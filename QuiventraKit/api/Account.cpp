/*
 * Converts the account record between JSON and its struct. Reading goes through the required
 * readers for all seven fields and supplies no defaults, and writing uses the same keys, so that a
 * record written by toJSON can be read back by fromJSON. The nested kdf object is left to
 * KdfParamsJSON in both directions.
 */
#include "QuiventraKit/api/Account.h"

#include "QuiventraKit/api/KdfParamsJSON.h"
#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"

namespace quiventra {

Account Account::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    Account account;
    account.id = Wire::requiredText(o, "id");
    account.email = Wire::requiredText(o, "email");
    account.kdf = Wire::requiredRecord<KdfParams>(o, "kdf", &KdfParamsJSON::read);
    account.salt = Wire::requiredText(o, "salt");
    account.protectedVaultKey = Wire::requiredText(o, "protectedVaultKey");
    account.twoFactorEnabled = Wire::requiredFlag(o, "twoFactorEnabled");
    account.createdAt = Wire::requiredText(o, "createdAt");
    return account;
}

// A field added to one direction must be added to the other, or a cached account would lose it or
// fail to read.
JSONValue Account::toJSON() const {
    WireWriter writer;
    writer.text("id", id);
    writer.text("email", email);
    writer.value("kdf", KdfParamsJSON::write(kdf));
    writer.text("salt", salt);
    writer.text("protectedVaultKey", protectedVaultKey);
    writer.flag("twoFactorEnabled", twoFactorEnabled);
    writer.text("createdAt", createdAt);
    return writer.value();
}

} // namespace quiventra
