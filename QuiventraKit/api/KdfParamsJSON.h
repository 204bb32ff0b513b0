#pragma once

#include "QuiventraKit/crypto/KdfParams.h"

namespace quiventra {

class JSONValue;

// The JSON form of KdfParams: "alg", "opslimit" and "memlimit", all required when read.
namespace KdfParamsJSON {
KdfParams read(const JSONValue& value);
JSONValue write(const KdfParams& params);
} // namespace KdfParamsJSON

} // namespace quiventra
