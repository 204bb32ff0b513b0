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
// panel, cut to its rounded shape. A compositor can come or go while the program runs: the window
// asks whether one runs each time it is about to show (fitToDesktop()). Dragging the panel's
// background moves the window.
class GlassPanelWindow : public QObject {
    Q_OBJECT

public:
    // Gives `window`, not yet shown and without a layout, the panel as its one content.
    static GlassPanelWindow* apply(QWidget* window, GlassPanel* panel);

    // Asks whether a compositor runs now and fits the window to the answer; the window calls it before
    // each showing, while its native window is not yet made.
    void fitToDesktop();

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
