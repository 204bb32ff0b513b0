#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

namespace quiventra::test {

// Collects the warnings Qt prints while it lives (warning, critical and fatal messages, from any
// thread) apart from the allowed ones, and still prints every message as before. One at a time.
class QtWarningLog {
public:
    QtWarningLog();
    ~QtWarningLog();
    QtWarningLog(const QtWarningLog&) = delete;
    QtWarningLog& operator=(const QtWarningLog&) = delete;

    // The messages collected since the last call, each with its category, and forgets them.
    QStringList take();

    // Whether a message is one the program may print.
    static bool allowed(const QMessageLogContext& context, const QString& message);

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
    QMutex m_mutex;
    QStringList m_messages;
};

} // namespace quiventra::test
