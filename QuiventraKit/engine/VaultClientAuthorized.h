#pragma once

// The request wrappers of the engine's server operations; included by the files that define them.

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"

#include <type_traits>

namespace quiventra {

template <typename T, typename Body> QCoro::Task<T> VaultClient::authorized(RequestScope scope, Body body) {
    respectBackoff(scope);
    const qint64 generation = m_generation;
    Attempt<T> sent = co_await attempt(whileAlive(this, body()));
    if (sent.failure) {
        if (sent.failure->isCancelled()) // the wipe that ended the session ended its wait
            throw VaultError(VaultError::Code::locked);
        failAuthorized(*sent.failure, scope, generation);
    }
    if constexpr (std::is_same_v<T, qint64>) { // every row write and deletion answers with its revision
        if (unchangedSince(generation))
            noteRevision(*sent.value);
    }
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*sent.value);
}

template <typename T, typename Body> QCoro::Task<T> VaultClient::throttled(RequestScope scope, Body body) {
    respectBackoff(scope);
    Attempt<T> sent = co_await attempt(whileAlive(this, body()));
    if (sent.failure) {
        noteBackoff(*sent.failure, scope);
        throw *sent.failure;
    }
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*sent.value);
}

} // namespace quiventra
