#include "App/model/ToastCenter.h"

namespace quiventra {

ToastCenter::ToastCenter(TimerSource& timers, QObject* parent) : QObject(parent), m_timers(timers) {}

void ToastCenter::setToast(std::optional<Toast> toast) {
    if (m_toast == toast)
        return;
    m_toast = std::move(toast);
    emit toastChanged(m_toast);
}

void ToastCenter::show(const QString& text, const QString& systemImage) {
    // Only the latest toast's timer may clear: the earlier one's never fires.
    m_toastTimer.reset();
    setToast(Toast::make(text, systemImage));
    m_toastTimer = m_timers.startSingleShot(toastLifetime, [this] { setToast(std::nullopt); });
}

} // namespace quiventra
