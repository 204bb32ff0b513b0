#pragma once

#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace quiventra {

// A folder inside one vault. Its document holds only its name (and keys this client does not
// know); the vault it belongs to comes from its server row.
struct VaultFolder {
    QString id;
    std::optional<qint64> revision; // nothing before the first store
    QString name;
    QString vaultId = Vault::defaultID();
    JSONObject extras;

    VaultFolder() = default;
    VaultFolder(QString name, QString id) : id(std::move(id)), name(std::move(name)) {}

    // Throws JSONCodingError (invalidJSON, notAnObject); vaultId is "default" until the row sets it.
    static VaultFolder fromPlaintext(const QString& id, std::optional<qint64> revision,
                                     QByteArrayView plaintext);
    QByteArray plaintextJSON() const;

    bool operator==(const VaultFolder& other) const;
};

} // namespace quiventra
