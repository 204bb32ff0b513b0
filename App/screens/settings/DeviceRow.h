#pragma once

#include "QuiventraKit/api/Device.h"

#include <QWidget>

namespace quiventra {

class BorderlessButton;

// One signed-in device: its type's symbol, its name with "This device" for the one in use, its type
// and when it was last seen, and, for every other device, "Sign Out". Named "devices.row.<id>", its
// button "devices.signOut.<id>".
class DeviceRow : public QWidget {
    Q_OBJECT

public:
    static constexpr double spacing = 12, symbolSize = 14, symbolColumn = 30, symbolFrame = 20;

    explicit DeviceRow(const Device& device, QWidget* parent = nullptr);

    const Device& device() const { return m_device; }
    // None for the device in use.
    BorderlessButton* signOutButton() const { return m_signOut; }

signals:
    void signOutRequested(const Device& device);

private:
    Device m_device;
    BorderlessButton* m_signOut = nullptr;
};

} // namespace quiventra
