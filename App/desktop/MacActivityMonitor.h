#pragma once

#include "App/desktop/DeviceEventSource.h"
#include "App/desktop/InputActivityFilter.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

namespace quiventra {

class AppModel;

// Turns what the system reports into calls on the app model: user input is activity, sleep and
// screen lock may lock the vault, waking re-checks it; quitting removes a copied secret at once.
// Watches input and quitting from when it is made, the device's sources from listen() on, and
// removes everything when destroyed. Main thread only.
class MacActivityMonitor : public QObject {
    Q_OBJECT

public:
    using Sources = std::vector<std::unique_ptr<DeviceEventSource>>;

    // logind on the system bus and the screen savers of the session bus.
    static Sources systemSources();

    explicit MacActivityMonitor(AppModel& app, QObject* parent = nullptr);
    ~MacActivityMonitor() override;

    // Passes on what these sources report, from now on.
    void listen(Sources sources);

private:
    QPointer<AppModel> m_app;
    InputActivityFilter m_input;
    Sources m_sources;
};

} // namespace quiventra
