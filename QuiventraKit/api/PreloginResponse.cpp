/*
 * Reads the settings needed to derive a key before sign-in; both the kdf object and the salt are
 * required.
 */
#include "QuiventraKit/api/PreloginResponse.h"

#include "QuiventraKit/api/KdfParamsJSON.h"
#include "QuiventraKit/api/WireReader.h"

namespace quiventra {

PreloginResponse PreloginResponse::fromJSON(const JSONValue& value) {
    const JSONObject& o = Wire::object(value);
    return {Wire::requiredRecord<KdfParams>(o, "kdf", &KdfParamsJSON::read), Wire::requiredText(o, "salt")};
}

} // namespace quiventra
