#pragma once

#include <QString>
#include <QtGlobal>

namespace quiventra {

// The password-hashing settings of an account, as the server sends them and the cache keeps them.
struct KdfParams {
    QString alg;
    qint64 opslimit = 0;
    qint64 memlimit = 0;

    static constexpr qint64 minOpslimit = 3;
    static constexpr qint64 maxOpslimit = 64;
    static constexpr qint64 minMemlimit = 67108864;   // 64 MiB
    static constexpr qint64 maxMemlimit = 1073741824; // 1 GiB

    static QString argon2id13() { return QStringLiteral("argon2id13"); }
    // The settings of new accounts, and the floor a password change raises older accounts to.
    static KdfParams defaults() { return {argon2id13(), minOpslimit, minMemlimit}; }

    bool operator==(const KdfParams& other) const = default;
};

} // namespace quiventra
