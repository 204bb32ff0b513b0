#include "QuiventraKit/security/MemorySessionTokenStore.h"

#include <QMutexLocker>

namespace quiventra {

std::optional<QString> MemorySessionTokenStore::load(const QString& account) const {
    QMutexLocker locker(&m_lock);
    const auto it = m_tokens.constFind(account);
    if (it == m_tokens.constEnd())
        return std::nullopt;
    return *it;
}

bool MemorySessionTokenStore::save(const QString& token, const QString& account) {
    QMutexLocker locker(&m_lock);
    m_tokens.insert(account, token);
    return true;
}

void MemorySessionTokenStore::remove(const QString& account) {
    QMutexLocker locker(&m_lock);
    m_tokens.remove(account);
}

} // namespace quiventra
