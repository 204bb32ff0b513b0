/*
 * Turns a vault's plaintext into a Vault and back, with NamedDocument handling the JSON both ways.
 * The id and revision are handed in beside the plaintext and are not written back into it.
 */
#include "QuiventraKit/model/Vault.h"

#include "QuiventraKit/model/DocumentFields.h"
#include "QuiventraKit/model/NamedDocument.h"

namespace quiventra {

const Vault& Vault::defaultVault() {
    static const Vault vault(defaultID(), 0, QStringLiteral("Default"));
    return vault;
}

std::optional<QString> Vault::fieldFor(const std::optional<QString>& vaultID) {
    // An absent id and "default" give the same result, so callers need not normalise before
    // asking.
    if (!vaultID || *vaultID == defaultID())
        return std::nullopt;
    return vaultID;
}

Vault Vault::fromPlaintext(const QString& id, std::optional<qint64> revision, QByteArrayView plaintext) {
    NamedDocument::Contents contents = NamedDocument::read(plaintext);
    Vault vault(id, revision, std::move(contents.name));
    vault.extras = std::move(contents.extras);
    return vault;
}

QByteArray Vault::plaintextJSON() const {
    return NamedDocument::write(name, extras);
}

bool Vault::operator==(const Vault& other) const {
    return DocumentFields::sameText(id, other.id) && revision == other.revision &&
           DocumentFields::sameText(name, other.name) && extras == other.extras;
}

} // namespace quiventra
