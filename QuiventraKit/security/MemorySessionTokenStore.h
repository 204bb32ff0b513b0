#pragma once

#include "QuiventraKit/security/SessionTokenStore.h"

#include <QHash>
#include <QMutex>

namespace quiventra {

// Tokens in memory, shared by whoever holds the store; safe to use from any thread.
class MemorySessionTokenStore final : public SessionTokenStore {
public:
    std::optional<QString> load(const QString& account) const override;
    bool save(const QString& token, const QString& account) override;
    void remove(const QString& account) override;

private:
    mutable QMutex m_lock;
    QHash<QString, QString> m_tokens;
};

// The feature switched off: nothing is kept.
class UnavailableSessionTokenStore final : public SessionTokenStore {
public:
    std::optional<QString> load(const QString&) const override { return std::nullopt; }
    bool save(const QString&, const QString&) override { return false; }
    void remove(const QString&) override {}
};

} // namespace quiventra
