/*
 * Loads the device list and signs devices out, both as coroutines that may outlive the model. Each
 * load takes a number and only the newest may store its result; a successful sign-out ends with a
 * fresh load.
 */
#include "App/screens/settings/DevicesModel.h"

#include "App/model/AppModel.h"

namespace quiventra {

DevicesModel::DevicesModel(AppModel& app, QObject* parent) : QObject(parent), m_app(app) {}

void DevicesModel::load() {
    runLoad(this, startLoad());
}

qint64 DevicesModel::startLoad() {
    const qint64 number = m_loads.start();
    m_loading = true;
    emit changed();
    return number;
}

QCoro::Task<> DevicesModel::runLoad(QPointer<DevicesModel> self, qint64 number) {
    std::optional<QList<Device>> devices;
    std::exception_ptr failure;
    try {
        QCoro::Task<QList<Device>> request = m_app.vault().listDevices();
        devices = co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    // self is tested first, as m_loads belongs to the model. An outdated load also leaves
    // m_loading on for the newer one.
    if (!self || !m_loads.isNewest(number))
        co_return; // a newer load decides
    if (devices) {
        m_devices = std::move(*devices);
        m_errorText.reset();
    } else {
        // The old list stays in place after a failure.
        m_errorText = AppModel::message(failure);
    }
    m_loading = false;
    emit changed();
}

void DevicesModel::signOut(const Device& device) {
    // Blocks a repeat for the same device only; different devices can be signed out side by side.
    if (m_signingOut.contains(device.id))
        return;
    m_signingOut.insert(device.id);
    emit changed();
    runSignOut(this, device.id);
}

QCoro::Task<> DevicesModel::runSignOut(QPointer<DevicesModel> self, QString deviceID) {
    std::exception_ptr failure;
    try {
        QCoro::Task<> request = m_app.vault().revokeDevice(deviceID);
        co_await request;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        m_errorText = AppModel::message(failure);
    } else {
        // The button stays off until the list no longer shows the device.
        QCoro::Task<> reload = runLoad(self, startLoad());
        co_await reload;
        // The model may have gone during the reload as well, so it is checked again.
        if (!self)
            co_return;
    }
    m_signingOut.remove(deviceID);
    emit changed();
}

} // namespace quiventra
