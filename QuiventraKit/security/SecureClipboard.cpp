/*
 * Writes values to the clipboard and takes sensitive ones off again after a delay. The
 * pasteboard's change count right after the write identifies the secret, and both the timer and
 * clearNow clear only while that count still stands.
 */
#include "QuiventraKit/security/SecureClipboard.h"

#include "QuiventraKit/platform/BootClockTimerSource.h"
#include "QuiventraKit/platform/SystemPasteboard.h"

#include <QGuiApplication>

namespace quiventra {

namespace {

Pasteboard* makeSystemPasteboard() {
    // Matches by prefix, so platform names such as "wayland-egl" also get the Wayland clearing
    // helper.
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return new SystemPasteboard(QGuiApplication::clipboard());
    return new SystemPasteboard(QGuiApplication::clipboard(), WaylandClipboardClear::wlClipboard(),
                                [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; });
}

} // namespace

SecureClipboard& SecureClipboard::shared() {
    // Never destroyed: its timer and clipboard hooks must not be torn down after the application.
    static SecureClipboard* const instance =
        new SecureClipboard(*makeSystemPasteboard(), *new BootClockTimerSource);
    return *instance;
}

void SecureClipboard::copy(const QString& value, bool sensitive, std::chrono::milliseconds clearAfter) {
    // Drops the previous timer first. With a 30 s delay, a secret copied at 0 s and another at 20
    // s leave one timer, due at 50 s.
    m_clearTask.reset();
    m_lastChangeCount.reset();
    const QString plainText = Pasteboard::plainTextType.toString();
    if (!sensitive) {
        m_pasteboard.writeContents({{plainText, value}}, false);
        return;
    }
    m_pasteboard.writeContents(
        {{plainText, value}, {concealedType.toString(), QString()}, {transientType.toString(), QString()}},
        true);
    // Read after the write, which itself advances the count.
    const qint64 written = m_pasteboard.changeCount();
    m_lastChangeCount = written;
    m_clearTask = m_timers.startSingleShot(clearAfter, [this, written] { clearIfUnchanged(written); });
}

void SecureClipboard::clearNow() {
    m_clearTask.reset();
    if (m_lastChangeCount && *m_lastChangeCount == m_pasteboard.changeCount())
        m_pasteboard.clearContents();
    m_lastChangeCount.reset();
}

void SecureClipboard::clearIfUnchanged(qint64 changeCount) {
    // Someone else wrote to the clipboard since: theirs stays. The finished timer is left in place.
    if (m_pasteboard.changeCount() == changeCount)
        m_pasteboard.clearContents();
    // Forgotten even if the contents were foreign, but a newer secret's count stays.
    if (m_lastChangeCount == changeCount)
        m_lastChangeCount.reset();
}

} // namespace quiventra
