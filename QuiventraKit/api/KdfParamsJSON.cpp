/*
 * Reads and writes the password-hashing settings as a JSON object. Both functions use the same
 * three keys, which must stay matched because the account record is written with one and read back
 * with the other.
 */
#include "QuiventraKit/api/KdfParamsJSON.h"

#include "QuiventraKit/api/WireReader.h"
#include "QuiventraKit/api/WireWriter.h"

namespace quiventra {

KdfParams KdfParamsJSON::read(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    KdfParams params;
    params.alg = Wire::requiredText(o, "alg");
    params.opslimit = Wire::requiredInteger(o, "opslimit");
    params.memlimit = Wire::requiredInteger(o, "memlimit");
    return params;
}

JSONValue KdfParamsJSON::write(const KdfParams& params) {
    WireWriter writer;
    writer.text("alg", params.alg).integer("opslimit", params.opslimit).integer("memlimit", params.memlimit);
    return writer.value();
}

} // namespace quiventra
