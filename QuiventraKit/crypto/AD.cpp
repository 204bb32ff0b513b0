/*
 * Builds labels by joining a fixed prefix, an optional vault id and the id. A value opens only
 * under the label it was sealed with, so a changed prefix or order would leave existing envelopes
 * unreadable.
 */
#include "QuiventraKit/crypto/AD.h"

#include "QuiventraKit/model/Vault.h"

#include <initializer_list>

namespace quiventra::AD {

namespace {
QString join(std::initializer_list<QStringView> parts) {
    QString label;
    for (QStringView part : parts)
        label += part;
    return label;
}

// With vault "v1" and id "42" an item gets quiventra:item:v1:42. When fieldFor() gives nothing it
// is quiventra:item:42, the same as the one-argument form.
QString scoped(QStringView kind, QStringView id, const std::optional<QString>& vaultID) {
    const std::optional<QString> vault = Vault::fieldFor(vaultID);
    if (!vault)
        return join({kind, id});
    return join({kind, *vault, u":", id});
}
} // namespace

QString vault(QStringView id) {
    return join({u"quiventra:vault:", id});
}
QString vaultMeta(QStringView id) {
    return join({u"quiventra:vaultmeta:", id});
}
QString item(QStringView id) {
    return join({u"quiventra:item:", id});
}
QString item(QStringView id, const std::optional<QString>& vaultID) {
    return scoped(u"quiventra:item:", id, vaultID);
}
QString folder(QStringView id) {
    return join({u"quiventra:folder:", id});
}
QString folder(QStringView id, const std::optional<QString>& vaultID) {
    return scoped(u"quiventra:folder:", id, vaultID);
}

} // namespace quiventra::AD
