#pragma once

// The one way a write of the session is held when a lock cuts it off; included by the files of the
// writes that hold themselves.

#include "QuiventraKit/engine/VaultClient.h"
#include "QuiventraKit/engine/VaultClientDetail.h"
#include "QuiventraKit/engine/VaultError.h"

#include <type_traits>

namespace quiventra {

namespace HeldWriteDetail {

// Whether the failure being handled is the server's answer acted on: a write that took over the
// server's newer copy and said so is done, whatever came after.
inline bool isChangedElsewhere() {
    try {
        throw;
    } catch (const VaultError& error) {
        return error.code() == VaultError::Code::changedElsewhere;
    } catch (...) {
        return false;
    }
}

} // namespace HeldWriteDetail

template <typename T>
QCoro::Task<T> VaultClient::holdingIfCutOff(const ActiveSession& session, HeldWrite write,
                                            QCoro::Task<T> writing) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await writing;
            co_return;
        } else {
            co_return co_await writing;
        }
    } catch (const EngineGone&) {
        throw;
    } catch (...) {
        if (!HeldWriteDetail::isChangedElsewhere() && holdIfCutOff(session, write))
            throw VaultError(VaultError::Code::locked);
        throw;
    }
}

} // namespace quiventra
