/*
 * Calls OPENSSL_thread_stop() for whichever thread runs the destructor.
 */
#include "QuiventraKit/crypto/OpenSslThreadRelease.h"

#include <openssl/crypto.h>

namespace quiventra {

OpenSslThreadRelease::~OpenSslThreadRelease() {
    OPENSSL_thread_stop();
}

} // namespace quiventra
