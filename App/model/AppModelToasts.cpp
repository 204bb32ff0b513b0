#include "App/model/AppModel.h"

#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/model/LocalizedError.h"

namespace quiventra {

void AppModel::setToast(std::optional<Toast> toast) {
    if (m_toast == toast)
        return;
    m_toast = std::move(toast);
    emit toastChanged(m_toast);
}

void AppModel::show(const QString& text, const QString& systemImage) {
    // Only the latest toast's timer may clear: the earlier one's never fires.
    m_toastTimer.reset();
    setToast(Toast::make(text, systemImage));
    m_toastTimer = m_timers.startSingleShot(toastLifetime, [this] { setToast(std::nullopt); });
}

QString AppModel::message(const std::exception_ptr& error) {
    if (!error)
        return message(std::exception());
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return message(thrown);
    } catch (...) {
        return message(std::exception());
    }
}

QString AppModel::message(const std::exception& error) {
    if (const auto* localized = dynamic_cast<const LocalizedError*>(&error))
        if (!localized->errorDescription().isEmpty())
            return localized->errorDescription();
    return QStringLiteral("Something went wrong. Please try again.");
}

bool AppModel::isChangedElsewhere(const std::exception_ptr& error) {
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const VaultError& vaultError) {
        return vaultError.code() == VaultError::Code::changedElsewhere;
    } catch (...) {
        return false;
    }
}

} // namespace quiventra
