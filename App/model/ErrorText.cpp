/*
 * Turns a caught failure into user text or a yes-or-no answer. Held exceptions are classified
 * through failureAs, and both message overloads end in the same lookup.
 */
#include "App/model/ErrorText.h"

#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/LocalizedError.h"

namespace quiventra::ErrorText {

QString message(const std::exception_ptr& error) {
    if (const std::optional<LocalizedError> localized = failureAs<LocalizedError>(error))
        return message(*localized);
    // A plain std::exception is no LocalizedError, so null pointers and foreign errors get the
    // general text.
    return message(std::exception());
}

QString message(const std::exception& error) {
    if (const auto* localized = dynamic_cast<const LocalizedError*>(&error))
        if (!localized->errorDescription().isEmpty())
            return localized->errorDescription();
    return QStringLiteral("Something went wrong. Please try again.");
}

bool isChangedElsewhere(const std::exception_ptr& error) {
    const std::optional<VaultError> failure = failureAs<VaultError>(error);
    return failure && failure->code() == VaultError::Code::changedElsewhere;
}

} // namespace quiventra::ErrorText
