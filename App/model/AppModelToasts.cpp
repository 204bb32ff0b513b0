#include "App/model/AppModel.h"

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

} // namespace quiventra
