#pragma once

#include <QString>
#include <exception>
#include <optional>

// What a thrown error means to the user: the text to show for it, and how a screen tells one failure
// from another.
namespace quiventra::ErrorText {

// The error's own user text (a LocalizedError's non-empty description), else a general one. A null
// pointer gets the general text.
QString message(const std::exception_ptr& error);
QString message(const std::exception& error);

// Whether the error says another device changed the object first; the engine's notice explains it.
bool isChangedElsewhere(const std::exception_ptr& error);

// A copy of the failure when it is an `E` (or derives from it), else none; none for a null pointer.
// The one place a held exception is rethrown to be classified. For example:
//
//     if (const std::optional<VaultError> failure = ErrorText::failureAs<VaultError>(error))
//         return failure->code() == VaultError::Code::verificationExpired;
template <typename E> std::optional<E> failureAs(const std::exception_ptr& failure) {
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const E& classified) {
        return classified;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace quiventra::ErrorText
