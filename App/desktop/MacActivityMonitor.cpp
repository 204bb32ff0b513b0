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

MacActivityMonitor::MacActivityMonitor(AppModel& app, Sources sources, QObject* parent)
    : QObject(parent), m_app(&app), m_sources(std::move(sources)) {
    connect(&m_input, &InputActivityFilter::activity, this, [this] {
        if (m_app)
            m_app->userDidInteract();
    });
    QCoreApplication::instance()->installEventFilter(&m_input);
    for (const auto& source : m_sources) {
        connect(source.get(), &DeviceEventSource::lockedOrAsleep, this, [this] {
            if (m_app)
                m_app->deviceDidLockOrSleep();
        });
        connect(source.get(), &DeviceEventSource::awake, this, [this] {
            if (m_app)
                m_app->willEnterForeground();
        });
    }
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] {
        if (m_app)
            m_app->clipboard().clearNow();
    });
}

MacActivityMonitor::~MacActivityMonitor() {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(&m_input);
}

} // namespace quiventra
