#pragma once

#include "QuiventraKit/security/Pasteboard.h"
#include "QuiventraKit/security/TimerSource.h"

#include <QString>
#include <QStringView>
#include <chrono>
#include <memory>
#include <optional>

namespace quiventra {

// Puts values on the clipboard. A sensitive one is marked concealed and transient, kept to this
// machine, and removed after the delay, but only while the clipboard still holds it. Main thread only.
class SecureClipboard {
public:
    static constexpr std::chrono::seconds clearDelay{30};
    static constexpr QStringView concealedType = u"org.nspasteboard.ConcealedType";
    static constexpr QStringView transientType = u"org.nspasteboard.TransientType";

    // The instance over the system clipboard and TimerSource::shared(), made on first use (needs the
    // GUI application) and kept for the life of the process. Made by the live configuration
    // (engine/VaultConfigurationLive.cpp), the one place that builds live platform objects.
    static SecureClipboard& shared();

    // Neither is owned; both must outlive the clipboard.
    SecureClipboard(Pasteboard& pasteboard, TimerSource& timers)
        : m_pasteboard(pasteboard), m_timers(timers) {}
    SecureClipboard(const SecureClipboard&) = delete;
    SecureClipboard& operator=(const SecureClipboard&) = delete;

    void copy(const QString& value, bool sensitive, std::chrono::milliseconds clearAfter = clearDelay);
    // Removes a pending secret at once if the clipboard still holds it; otherwise only forgets it.
    void clearNow();
    bool hasPendingSecret() const { return m_lastChangeCount.has_value(); }

private:
    void clearIfUnchanged(qint64 changeCount);

    Pasteboard& m_pasteboard;
    TimerSource& m_timers;
    std::unique_ptr<TimerSource::Timer> m_clearTask; // owned, so it cannot outlive this object
    std::optional<qint64> m_lastChangeCount;
};

} // namespace quiventra
