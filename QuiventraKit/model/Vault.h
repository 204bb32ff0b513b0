#pragma once

#include "QuiventraKit/model/json/JSONValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

namespace quiventra {

// A vault. Its document holds only its name (and keys this client does not know). The default
// vault has no server row and no document; it exists only as defaultVault().
struct Vault {
    QString id;
    std::optional<qint64> revision; // nothing before the first store
    QString name;
    JSONObject extras;

    Vault() = default;
    Vault(QString id, std::optional<qint64> revision, QString name)
        : id(std::move(id)), revision(revision), name(std::move(name)) {}

    // The id of the account's own vault: sealed under the account vault key, never a server row.
    static QString defaultID() { return QStringLiteral("default"); }
    // id "default", revision 0, name "Default".
    static const Vault& defaultVault();
    // The vault field of a row or a write: none for the default vault (absent or named), else the id.
    static std::optional<QString> fieldFor(const std::optional<QString>& vaultID);

    bool isDefault() const { return id == defaultID(); }

    // Throws JSONCodingError (invalidJSON, notAnObject); a missing or mistyped name reads as empty.
    static Vault fromPlaintext(const QString& id, std::optional<qint64> revision, QByteArrayView plaintext);
    QByteArray plaintextJSON() const;

    bool operator==(const Vault& other) const;
};

} // namespace quiventra
