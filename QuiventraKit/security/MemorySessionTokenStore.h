#pragma once

#include "QuiventraKit/security/SessionTokenStore.h"

#include <QHash>
#include <QMutex>

namespace quiventra {

// Tokens in memory, shared by whoever holds the store; safe to use from any thread. Every
// answer is ready when the call returns.
class MemorySessionTokenStore final : public SessionTokenStore {
public:
    QCoro::Task<std::optional<QString>> load(QString account) const override;
    QCoro::Task<bool> save(QString token, QString account) override;
    QCoro::Task<> remove(QString account) override;

private:
    mutable QMutex m_lock;
    QHash<QString, QString> m_tokens;
};

// The feature switched off: nothing is kept.
class UnavailableSessionTokenStore final : public SessionTokenStore {
public:
    QCoro::Task<std::optional<QString>> load(QString) const override { co_return std::nullopt; }
    QCoro::Task<bool> save(QString, QString) override { co_return false; }
    QCoro::Task<> remove(QString) override { co_return; }
};

} // namespace quiventra
