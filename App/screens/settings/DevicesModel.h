#pragma once

#include "App/screens/settings/NumberedLoads.h"
#include "QuiventraKit/api/Device.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <optional>

namespace quiventra {

class AppModel;

// The device list of the Devices tab: the last list loaded, in the server's order, and the
// sign-outs. Loads are numbered: a reply to a load older than the newest is dropped, so the list is
// always the newest answer, and `loading` lasts until the newest load ends. A failed load keeps the
// list; every failure, a sign-out's too, shows in `errorText` until the next failure replaces it or
// a successful load clears it. A device's sign-out cannot be sent again while it runs, and each that
// succeeds is followed by a load of its own.
class DevicesModel : public QObject {
    Q_OBJECT

public:
    explicit DevicesModel(AppModel& app, QObject* parent = nullptr);

    const QList<Device>& devices() const { return m_devices; }
    // True from creation until the first load ends.
    bool loading() const { return m_loading; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    // The loading row shows only while nothing has been listed yet.
    bool showsLoadingRow() const { return m_loading && m_devices.isEmpty(); }
    bool isSigningOut(const QString& deviceID) const { return m_signingOut.contains(deviceID); }

    void load();
    // Signs the device out; ignored while its sign-out runs.
    void signOut(const Device& device);

signals:
    void changed();

private:
    // Marks a new load as the newest; its number.
    qint64 startLoad();
    QCoro::Task<> runLoad(QPointer<DevicesModel> self, qint64 number);
    QCoro::Task<> runSignOut(QPointer<DevicesModel> self, QString deviceID);

    AppModel& m_app;
    QList<Device> m_devices;
    bool m_loading = true;
    std::optional<QString> m_errorText;
    QSet<QString> m_signingOut;
    NumberedLoads m_loads;
};

} // namespace quiventra
