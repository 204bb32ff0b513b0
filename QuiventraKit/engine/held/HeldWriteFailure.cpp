/*
 * Judges a failure by its dynamic type; an exception of a type not known here counts as final and
 * gets a general text.
 */
#include "QuiventraKit/engine/held/HeldWriteFailure.h"

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultError.h"

namespace quiventra::HeldWriteFailure {

bool mayPassLater(const std::exception& failure) {
    // A status of 503 passes by the last test, 404 only if one of the first two holds.
    if (const auto* refused = dynamic_cast<const APIError*>(&failure))
        return refused->isNetwork() || refused->isRateLimited() || refused->status() >= 500;
    if (const auto* refused = dynamic_cast<const VaultError*>(&failure))
        return refused->code() == VaultError::Code::rateLimited;
    return false;
}

QString reason(const std::exception& failure) {
    if (const auto* described = dynamic_cast<const LocalizedError*>(&failure))
        return described->errorDescription();
    return QStringLiteral("The request failed.");
}

} // namespace quiventra::HeldWriteFailure
