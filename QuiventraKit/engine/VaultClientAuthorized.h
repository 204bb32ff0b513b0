#pragma once

// The request wrapper of the engine's server operations; included by the files that define them.

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultClientDetail.h"

#include <type_traits>

namespace quiventra {

template <typename T, typename Body> QCoro::Task<T> VaultClient::authorized(RequestScope scope, Body body) {
    respectBackoff(scope);
    const qint64 generation = m_generation;
    std::optional<APIError> failure;
    try {
        QCoro::Task<T> request = whileAlive(this, body());
        if constexpr (std::is_void_v<T>) {
            co_await request;
            co_return;
        } else {
            co_return co_await request;
        }
    } catch (const APIError& error) {
        failure = error;
    }
    failAuthorized(*failure, scope, generation);
}

} // namespace quiventra
