#pragma once

#include <QObject>

class QWidget;

namespace quiventra {

class GlassBackdrop;
class GlassPanel;

// Makes a small top-level window (a confirmation) show its glass panel alone, with no frame and no
// square of backdrop around it: the window's backdrop is painted inside the panel's rounded shape
// only. Where a compositor shows what lies behind the window, the window is clear around the panel
// and as large as the panel's shadow, which falls on what is beneath; without one, the window is the
// panel, cut to its rounded shape. Dragging the panel's background moves the window.
class GlassPanelWindow : public QObject {
    Q_OBJECT

public:
    // Gives `window`, not yet shown and without a layout, the panel as its one content.
    static void apply(QWidget* window, GlassPanel* panel);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GlassPanelWindow(QWidget* window, GlassPanel* panel);
    void refresh();

    QWidget* m_window;
    GlassPanel* m_panel;
    GlassBackdrop* m_backdrop;
};

} // namespace quiventra
