#pragma once

#include "App/screens/vault/SyncStatusRules.h"
#include "QuiventraKit/security/TimerSource.h"

#include <QAbstractButton>
#include <chrono>
#include <memory>

namespace quiventra {

class AppModel;
class GlassProgressIndicator;
class GlassText;

// The foot of the sidebar: a dot, the state of the last sync and, while a sync runs, a progress
// indicator, on an inner card that starts a sync when pressed. How long ago the last sync was is
// redrawn every 30 s on the app model's timers while the card is shown, and at once when the
// engine's sync state changes.
class SyncStatusCard : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr std::chrono::seconds redrawInterval{30};
    static constexpr double radius = 14, padding = 10, spacing = 8, dotSize = 5, dotInset = 1;
    static constexpr double symbolSize = 10.5, progressSize = 12, minimumContentHeight = 16;

    explicit SyncStatusCard(AppModel& app, QWidget* parent = nullptr);

    QString statusText() const;
    bool showsProgress() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    SyncStatusRules rules() const;
    void refresh();
    void scheduleRedraw();
    // The box at the trailing end that holds the progress indicator or the sync symbol.
    QRectF trailingBox() const;

    AppModel& m_app;
    GlassText* m_text;
    GlassProgressIndicator* m_progress;
    std::unique_ptr<TimerSource::Timer> m_redraw;
    bool m_hovering = false;
};

} // namespace quiventra
