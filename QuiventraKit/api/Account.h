#pragma once

#include "QuiventraKit/crypto/KdfParams.h"

#include <QString>

namespace quiventra {

class JSONValue;

// The server's account record; also kept, and written back, in the local cache.
struct Account {
    QString id;
    QString email;
    KdfParams kdf;
    QString salt;              // URL-safe base64
    QString protectedVaultKey; // the account vault key, sealed
    bool twoFactorEnabled = false;
    QString createdAt;

    static Account fromJSON(const JSONValue& value);
    JSONValue toJSON() const;

    bool operator==(const Account&) const = default;
};

} // namespace quiventra
