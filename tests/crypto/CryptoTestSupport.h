#pragma once

#include "QuiventraKit/crypto/CryptoError.h"
#include "QuiventraKit/crypto/SecretBytes.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <exception>
#include <optional>
#include <ostream>

namespace quiventra {

inline std::ostream& operator<<(std::ostream& out, CryptoError::Code code) {
    return out << CryptoError(code).what() << " (" << static_cast<int>(code) << ")";
}

// The code a call fails with, or nothing when it succeeds.
template <typename F> std::optional<CryptoError::Code> failureOf(F&& call) {
    try {
        call();
        return std::nullopt;
    } catch (const CryptoError& error) {
        return error.code();
    }
}

// Internal linkage on purpose: clang 14 cannot emit an inline (COMDAT) coroutine holding a try block
// when built with -g and both sanitizers ("Cannot represent a difference across sections").
namespace {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::optional<T>& result, std::exception_ptr& error, bool& done,
                      QEventLoop& loop) {
    try {
        result.emplace(co_await task);
    } catch (...) {
        error = std::current_exception();
    }
    done = true;
    loop.quit();
}
} // namespace

// Runs the event loop until the task ends and hands back its result or rethrows its error
// (QCoro::waitFor loses errors).
template <typename T> T awaitTask(QCoro::Task<T> task) {
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    QCoro::Task<> runner = capture(std::move(task), result, error, done, loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline SecretBytes bytesOf(const QByteArray& data) {
    return SecretBytes::copyOf(data);
}
inline QByteArray toByteArray(const SecretBytes& secret) {
    return secret.view().toByteArray();
}

} // namespace quiventra
