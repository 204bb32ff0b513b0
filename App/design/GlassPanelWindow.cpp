/*
 * Fits a frameless window round one glass panel and keeps its backdrop shape and mask in step with
 * the panel's geometry. Fitting picks the margins from the window's translucency, then refreshes
 * the shape; later moves, resizes and appearance changes refresh the shape alone.
 */
#include "App/design/GlassPanelWindow.h"

#include "App/design/Appearance.h"
#include "App/design/GlassBackdrop.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassPanel.h"
#include "App/design/GlassShadowCaster.h"
#include "App/design/GlassWindowStyle.h"

#include <QEvent>
#include <QRegion>
#include <QVBoxLayout>

namespace quiventra {

GlassPanelWindow::GlassPanelWindow(QWidget* window, GlassPanel* panel)
    : QObject(window), m_window(window), m_panel(panel), m_backdrop(new GlassBackdrop(false, window)) {
    // Changing a window flag hides a window already on screen, so this belongs before the first
    // showing.
    window->setWindowFlag(Qt::FramelessWindowHint);
    window->installEventFilter(this);
    panel->installEventFilter(this);
    connect(&Appearance::shared(), &Appearance::changed, this, &GlassPanelWindow::refresh);
}

GlassPanelWindow* GlassPanelWindow::apply(QWidget* window, GlassPanel* panel) {
    auto* fitted = new GlassPanelWindow(window, panel);
    (new QVBoxLayout(window))->addWidget(panel);
    // Comes after the layout is set, because fitting writes its margins.
    fitted->fitToDesktop();
    return fitted;
}

void GlassPanelWindow::fitToDesktop() {
    // Asked first, since refresh() below reads the answer.
    Appearance::shared().checkCompositor();
    GlassWindowStyle::apply(m_window, true);
    // A translucent window leaves room for the shadow to fall in; otherwise the panel fills the
    // window.
    const QMargins around =
        m_window->testAttribute(Qt::WA_TranslucentBackground)
            ? GlassShadowCaster::reach(PanelLook::resolve(GlassEnvironment::current(), true).shadows)
            : QMargins();
    m_window->layout()->setContentsMargins(around);
    refresh();
}

// A window made see-through shows the clear rest only while a compositor draws it; any other is cut.
void GlassPanelWindow::refresh() {
    const QPainterPath shape = GlassPaint::roundedRect(m_panel->geometry(), m_panel->radius());
    m_backdrop->setShape(shape);
    if (m_window->testAttribute(Qt::WA_TranslucentBackground) && Appearance::shared().compositorPresent())
        m_window->clearMask();
    else
        m_window->setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

bool GlassPanelWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool moved = event->type() == QEvent::Move || event->type() == QEvent::Resize;
    // The panel's moves count too, as new margins can shift it without resizing it. The window's
    // own moves do not, since the shape is in window coordinates.
    if ((watched == m_panel && moved) || (watched == m_window && event->type() == QEvent::Resize))
        refresh();
    return QObject::eventFilter(watched, event);
}

} // namespace quiventra
