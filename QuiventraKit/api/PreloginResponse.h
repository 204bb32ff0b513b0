#pragma once

#include "QuiventraKit/crypto/KdfParams.h"

namespace quiventra {

class JSONValue;

// The key-derivation settings of an e-mail address, asked before sign-in.
struct PreloginResponse {
    KdfParams kdf;
    QString salt;

    static PreloginResponse fromJSON(const JSONValue& value);

    bool operator==(const PreloginResponse&) const = default;
};

} // namespace quiventra
