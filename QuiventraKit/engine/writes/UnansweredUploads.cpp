/*
 * Remembers sent envelopes as SHA-256 digests, 32 bytes each whatever the envelope's size, and
 * recognises a server row by hashing its bytes the same way.
 */
#include "QuiventraKit/engine/writes/UnansweredUploads.h"

#include <QCryptographicHash>

namespace quiventra {

namespace {

QByteArray digest(QByteArrayView data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

} // namespace

void UnansweredUploads::note(const QString& id, const QString& envelope) {
    QList<QByteArray>& sent = m_digests[id];
    const QByteArray added = digest(envelope.toUtf8());
    if (!sent.contains(added))
        sent.append(added);
}

bool UnansweredUploads::holds(const QString& id, const QByteArray& data) const {
    // A lookup through operator[] would add an empty entry, which any() would report.
    const auto sent = m_digests.constFind(id);
    return sent != m_digests.cend() && sent->contains(digest(data));
}

} // namespace quiventra
