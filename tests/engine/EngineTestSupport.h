#pragma once

#include "QuiventraKit/api/Account.h"
#include "QuiventraKit/engine/CachedVault.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QObject>

#include <exception>
#include <memory>

namespace quiventra::testing {

// The one application object of the test process, made on first use.
inline QCoreApplication& application() {
    static int argc = 1;
    static char name[] = "test_engine";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    return app ? *app : *QCoreApplication::instance();
}

namespace detail {
inline QCoro::Task<> run(QCoro::Task<> task, std::exception_ptr& error, bool& done, QEventLoop& loop) {
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace detail

// Runs the event loop until the task ends; rethrows its error.
inline void awaitDone(QCoro::Task<> task) {
    application();
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    QCoro::Task<> runner = detail::run(std::move(task), error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// Counts the emissions of one signal.
struct SignalCounter {
    int count = 0;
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

} // namespace quiventra::testing
