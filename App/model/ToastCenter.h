#pragma once

#include "App/model/Toast.h"
#include "QuiventraKit/security/TimerSource.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

namespace quiventra {

// The one toast the app shows: each new one replaces the one shown and lives 2.6 s from its own
// call. Owned by the app model, on the main thread; the toast notifies only when it changes.
class ToastCenter : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<Toast> toast READ toast NOTIFY toastChanged)

public:
    static constexpr std::chrono::milliseconds toastLifetime{2600};

    // The timer source must outlive it.
    explicit ToastCenter(TimerSource& timers, QObject* parent = nullptr);

    const std::optional<Toast>& toast() const { return m_toast; }
    // Shows the text as the toast for 2.6 s, replacing the one shown.
    void show(const QString& text, const QString& systemImage);

signals:
    void toastChanged(const std::optional<Toast>& toast);

private:
    void setToast(std::optional<Toast> toast);

    TimerSource& m_timers;
    std::optional<Toast> m_toast;
    std::unique_ptr<TimerSource::Timer> m_toastTimer;
};

} // namespace quiventra
