#include "QuiventraKit/model/VaultFolder.h"

#include "QuiventraKit/model/DocumentFields.h"
#include "QuiventraKit/model/NamedDocument.h"

namespace quiventra {

VaultFolder VaultFolder::fromPlaintext(const QString& id, std::optional<qint64> revision,
                                       QByteArrayView plaintext) {
    NamedDocument::Contents contents = NamedDocument::read(plaintext);
    // This constructor takes the name before the id, the reverse of Vault's. Both are QStrings, so
    // swapped arguments would still compile.
    VaultFolder folder(std::move(contents.name), id);
    folder.revision = revision;
    folder.extras = std::move(contents.extras);
    return folder;
}

QByteArray VaultFolder::plaintextJSON() const {
    return NamedDocument::write(name, extras);
}

bool VaultFolder::operator==(const VaultFolder& other) const {
    // vaultId counts although plaintextJSON leaves it out: a folder just read, still in "default",
    // differs from the same folder once its row's vault is set.
    return DocumentFields::sameText(id, other.id) && revision == other.revision &&
           DocumentFields::sameText(name, other.name) && DocumentFields::sameText(vaultId, other.vaultId) &&
           extras == other.extras;
}

} // namespace quiventra
