#pragma once

#include "App/model/AppAlerts.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/SheetSlot.h"

#include <QObject>
#include <optional>

namespace quiventra {

class AppModel;

// Presents the alerts that can concern the user anywhere as window-modal glass alerts over `host`
// (AlertDialog::makeAlert), one at a time and only while the host shows. An alert stays while
// its condition holds and closes by itself once it no longer does; the sync notice follows its text.
// A button acts on the alert it belongs to, whatever is due by the time it is pressed, and the next
// alert due follows. For example:
//
//     AlertPresenter alerts(app, rootView); // and, each time the root view comes on screen:
//     alerts.refresh();
class AlertPresenter : public QObject {
    Q_OBJECT

public:
    AlertPresenter(AppModel& app, QWidget& host);
    ~AlertPresenter() override;

    // The open alert, if any.
    AlertDialog* alert() const { return m_alert.get(); }

    // Follows what is due now; the model's changes call it too.
    void refresh();

private:
    void present(AppAlerts::Kind kind);
    void answered(AppAlerts::Kind kind, bool confirmed);

    AppAlerts m_alerts;
    QWidget& m_host;
    SheetSlot<AlertDialog> m_alert;
    std::optional<AppAlerts::Kind> m_alertKind;
};

} // namespace quiventra
