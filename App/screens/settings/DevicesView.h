#pragma once

#include "App/screens/settings/RemoteEntriesModel.h"

#include <QList>
#include <QWidget>

namespace quiventra {

class AppModel;
class ErrorSection;
class GlassButton;
class GlassForm;
class GlassSection;

// The list of devices signed in to the account, each with its sign-out.
// Shown only while the vault is unlocked; made anew each time it reappears. Loads the list each
// time it comes on screen and on "Refresh"; its rules are those of DevicesModel.
class DevicesView : public QWidget {
    Q_OBJECT

public:
    explicit DevicesView(AppModel& model, QWidget* parent = nullptr);

    DevicesModel& model() const { return *m_model; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    // The device section is made anew when the list or its loading row changes.
    void rebuildDevices();

    DevicesModel* m_model;
    GlassForm* m_form;
    ErrorSection* m_error;
    GlassSection* m_devices = nullptr;
    QList<Device> m_shownDevices;
    bool m_shownLoadingRow = false;
    GlassButton* m_refresh;
};

} // namespace quiventra
