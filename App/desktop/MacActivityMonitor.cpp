/*
 * Passes user input and device events on to the app model, and has the clipboard cleared when the
 * program is about to quit. Input is watched from construction on, but device events arrive only
 * once listen() has been given sources, such as those of systemSources().
 */
#include "App/desktop/MacActivityMonitor.h"

#include "App/desktop/LogindEvents.h"
#include "App/desktop/ScreenSaverEvents.h"
#include "App/model/AppModel.h"
#include "QuiventraKit/security/SecureClipboard.h"

#include <QCoreApplication>
#include <QDBusConnection>

namespace quiventra {

MacActivityMonitor::Sources MacActivityMonitor::systemSources() {
    Sources sources;
    sources.push_back(std::make_unique<LogindEvents>(QDBusConnection::systemBus()));
    sources.push_back(std::make_unique<ScreenSaverEvents>(QDBusConnection::sessionBus()));
    return sources;
}

MacActivityMonitor::MacActivityMonitor(AppModel& app, QObject* parent) : QObject(parent), m_app(&app) {
    connect(&m_input, &InputActivityFilter::activity, this, [this] {
        if (m_app)
            m_app->userDidInteract();
    });
    QCoreApplication::instance()->installEventFilter(&m_input);
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (m_app)
            m_app->clipboard().clearNow();
    });
}

void MacActivityMonitor::listen(Sources sources) {
    for (auto& source : sources) {
        // Sources are not compared with each other, so one lock that two of them notice reaches
        // the model twice.
        connect(source.get(), &DeviceEventSource::lockedOrAsleep, this, [this] {
            if (m_app)
                m_app->deviceDidLockOrSleep();
        });
        connect(source.get(), &DeviceEventSource::awake, this, [this] {
            if (m_app)
                m_app->willEnterForeground();
        });
        // Keeps the source alive after this call; otherwise it would be destroyed with the
        // argument and its signals would stop.
        m_sources.push_back(std::move(source));
    }
}

MacActivityMonitor::~MacActivityMonitor() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(&m_input);
}

} // namespace quiventra
