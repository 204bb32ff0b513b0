#pragma once

#include <QString>

namespace quiventra {

// Password-hashing settings of an account, as the server sends them.
struct KdfParams {
    QString alg;
    qint64 opslimit = 0;
    qint64 memlimit = 0;
    bool operator==(const KdfParams&) const = default;
};

} // namespace quiventra
