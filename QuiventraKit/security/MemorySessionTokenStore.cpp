/*
 * Keeps tokens in a hash under one mutex, with coroutines that finish without waiting; saving
 * again under an account replaces its token.
 */
#include "QuiventraKit/security/MemorySessionTokenStore.h"

#include <QMutexLocker>

namespace quiventra {

QCoro::Task<std::optional<QString>> MemorySessionTokenStore::load(QString account) const {
    // Nothing is awaited under the lock, so the thread that took it also releases it.
    QMutexLocker locker(&m_lock);
    const auto it = m_tokens.constFind(account);
    if (it == m_tokens.constEnd())
        co_return std::nullopt;
    co_return *it;
}

QCoro::Task<bool> MemorySessionTokenStore::save(QString token, QString account) {
    QMutexLocker locker(&m_lock);
    m_tokens.insert(account, token);
    co_return true;
}

QCoro::Task<> MemorySessionTokenStore::remove(QString account) {
    QMutexLocker locker(&m_lock);
    m_tokens.remove(account);
    co_return;
}

} // namespace quiventra
