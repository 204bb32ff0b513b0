#include "QtWarningLog.h"

#include <QMutexLocker>

#include <array>
#include <atomic>

namespace quiventra::test {

namespace {

// A message the program may print: its category, the start of its text, and why it is no fault.
struct AllowedMessage {
    const char* category;
    const char* start;
    const char* reason;
};

// Only the offscreen platform (the lock-memory test's) prints these: it has no window manager to
// raise a window or take its size hints, and no shaped windows to cut a confirmation to its panel.
// On X, where the main road runs, none is printed.
constexpr std::array<AllowedMessage, 3> allowedMessages{{
    {"default", "This plugin does not support raise()", "offscreen platform: no window manager"},
    {"default", "This plugin does not support propagateSizeHints()", "offscreen platform: no window manager"},
    {"default", "This plugin does not support setting window masks", "offscreen platform: no shaped windows"},
}};

std::atomic<QtWarningLog*> current{nullptr};

} // namespace

QtWarningLog::QtWarningLog() {
    current = this;
    m_previous = qInstallMessageHandler(&QtWarningLog::handle);
}

QtWarningLog::~QtWarningLog() {
    qInstallMessageHandler(m_previous);
    current = nullptr;
}

QStringList QtWarningLog::take() {
    const QMutexLocker lock(&m_mutex);
    return std::exchange(m_messages, {});
}

bool QtWarningLog::allowed(const QMessageLogContext& context, const QString& message) {
    const QLatin1String category(context.category ? context.category : "default");
    for (const AllowedMessage& entry : allowedMessages)
        if (category == QLatin1String(entry.category) && message.startsWith(QLatin1String(entry.start)))
            return true;
    return false;
}

void QtWarningLog::handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    QtWarningLog* log = current;
    if (!log)
        return;
    if (type != QtDebugMsg && type != QtInfoMsg && !allowed(context, message)) {
        const QMutexLocker lock(&log->m_mutex);
        log->m_messages.append(QStringLiteral("[%1] %2").arg(
            QLatin1String(context.category ? context.category : "default"), message));
    }
    log->m_previous(type, context, message);
}

} // namespace quiventra::test
