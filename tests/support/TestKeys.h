#pragma once

#include "QuiventraKit/crypto/SecretBytes.h"

#include <QByteArray>

namespace quiventra::test {

// A key of size bytes, each of them fill: distinct fills give distinct keys.
inline SecretBytes keyOf(char fill, qsizetype size = 32) {
    return SecretBytes::copyOf(QByteArray(size, fill));
}

} // namespace quiventra::test
