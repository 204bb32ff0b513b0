#pragma once

#include "App/design/GlassSection.h"
#include "QuiventraKit/security/TimerSource.h"

#include <memory>

namespace quiventra {

class AppModel;
class GlassButton;
class GlassFormRow;
class GlassLabel;
class GlassLoadingRow;

// Who is signed in, against which server, when the last sync finished and whether the session
// ended, with "Sync Now". While on screen, "Last synced" is worked out again every 30 s.
class AccountSummarySection : public GlassSection {
    Q_OBJECT

public:
    explicit AccountSummarySection(AppModel& app, QWidget* parent = nullptr);

    // The "Last synced" value shown; empty while the spinner shows.
    QString lastSyncedText() const;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void scheduleRedraw();

    AppModel& m_app;
    GlassFormRow* m_emailRow;
    GlassFormRow* m_serverRow;
    GlassLabel* m_lastSynced;
    GlassLoadingRow* m_syncing;
    QWidget* m_warningRow;
    GlassButton* m_sync;
    std::unique_ptr<TimerSource::Timer> m_redraw;
};

} // namespace quiventra
