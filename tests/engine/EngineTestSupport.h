/*
 * Small helpers for engine tests: a counter of signal emissions and a ready-filled account.
 */
#pragma once

#include "QuiventraKit/api/Account.h"
#include "QuiventraKit/engine/cache/CachedVault.h"
#include "tests/support/AwaitTask.h"

#include <QObject>

#include <memory>

namespace quiventra::test {

// Counts the emissions of one signal.
struct SignalCounter {
    int count = 0;
    // The connection holds this counter's address and nothing here cuts it, so the counter must
    // stay in place while the object can still emit.
    template <typename Object, typename Signal> SignalCounter(Object* object, Signal signal) {
        QObject::connect(object, signal, [this] { ++count; });
    }
};

inline Account sampleAccount(const QString& id = QStringLiteral("acc-1")) {
    Account account;
    account.id = id;
    account.email = "ann@example.com";
    account.kdf = {"argon2id13", 3, 67108864};
    account.salt = "c2FsdHNhbHRzYWx0c2FsdA";
    account.protectedVaultKey = "v1.AAAA";
    account.createdAt = "2024-01-01T00:00:00.000Z";
    return account;
}

} // namespace quiventra::test
