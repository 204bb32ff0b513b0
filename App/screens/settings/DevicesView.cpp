/*
 * Draws the account's devices as a form with an error section, one row per device and a refresh
 * button. Showing the view or clicking the button asks the model to load, and a row's sign-out
 * request goes straight to the model. The model answers with changed(), and refresh() then redraws
 * from what the model holds.
 */
#include "App/screens/settings/DevicesView.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassForm.h"
#include "App/design/GlassLoadingRow.h"
#include "App/design/GlassSection.h"
#include "App/screens/settings/BorderlessButton.h"
#include "App/screens/settings/DeviceRow.h"
#include "App/screens/settings/ErrorSection.h"
#include "App/screens/settings/RemoteEntriesModel.h"

#include <QShowEvent>
#include <QVBoxLayout>

namespace quiventra {

DevicesView::DevicesView(AppModel& model, QWidget* parent)
    : QWidget(parent), m_model(new DevicesModel(model, this)), m_form(new GlassForm(true)),
      m_error(new ErrorSection(QStringLiteral("devices.error"))),
      m_refresh(GlassButton::formButton(QStringLiteral("Refresh"), false)) {
    setWindowTitle(QStringLiteral("Devices"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    // Added first, since rebuildDevices() inserts the device section at index 1, right behind it.
    m_form->addSection(m_error);

    auto* refreshSection = new GlassSection(QString());
    m_refresh->setObjectName(QStringLiteral("devices.refresh"));
    m_refresh->setSystemImage(QStringLiteral("arrow.clockwise"));
    connect(m_refresh, &QPushButton::clicked, m_model, &DevicesModel::load);
    refreshSection->addRow(m_refresh);
    m_form->addSection(refreshSection);

    connect(m_model, &DevicesModel::changed, this, &DevicesView::refresh);
    refresh();
}

void DevicesView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as restoring a minimised window,
    // and start no load.
    if (!event->spontaneous())
        m_model->load();
}

void DevicesView::refresh() {
    m_error->setError(m_model->errorText());
    rebuildDevices();
    // Set on every refresh, because the start or end of a sign-out may leave the rows standing.
    for (DeviceRow* row : m_devices->findChildren<DeviceRow*>())
        if (BorderlessButton* signOut = row->signOutButton())
            signOut->setEnabled(m_model->canRevoke(row->device().id));
    m_refresh->setBusy(m_model->loading());
    m_refresh->setEnabled(!m_model->loading());
}

void DevicesView::rebuildDevices() {
    // Keeps the rows when nothing they show has changed: a refresh that returns the same two
    // devices leaves the section alone. The null check forces the first build.
    if (m_devices && m_shownDevices == m_model->entries() && m_shownLoadingRow == m_model->showsLoadingRow())
        return;
    m_shownDevices = m_model->entries();
    m_shownLoadingRow = m_model->showsLoadingRow();
    delete m_devices;
    m_devices = new GlassSection(QString());
    if (m_shownLoadingRow) {
        auto* loading = new GlassLoadingRow(QStringLiteral("Loading devices\u2026"));
        loading->setObjectName(QStringLiteral("devices.loading"));
        m_devices->addRow(loading);
    }
    for (const Device& device : m_shownDevices) {
        auto* row = new DeviceRow(device);
        connect(row, &DeviceRow::signOutRequested, m_model, &DevicesModel::revoke);
        m_devices->addRow(row);
    }
    m_devices->setFooterText(QStringLiteral("Signing a device out ends its session. It will need your master "
                                            "password to sign in again."));
    // Below the error section, above the refresh.
    m_form->contentLayout()->insertWidget(1, m_devices);
    m_devices->show(); // now, not when the layout gets round to it
}

} // namespace quiventra
