/*
 * Holds the settings in a window whose content lives from its first showing to the next accepted
 * close. setVisible makes the content, closeEvent asks it for leave and marks the close, and the
 * hide that follows discards it. A window that is merely hidden keeps its content.
 */
#include "App/desktop/SettingsWindow.h"

#include "App/design/GlassBackdrop.h"
#include "App/design/GlassRoot.h"
#include "App/design/GlassWindowStyle.h"
#include "App/model/CommandShortcuts.h"
#include "App/screens/settings/LeaveGuard.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QHideEvent>
#include <QVBoxLayout>

namespace quiventra {

SettingsWindow::SettingsWindow(ContentFactory content, QWidget* parent)
    : QWidget(parent, Qt::Window), m_makeContent(std::move(content)) {
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    auto* closeWindow = new QAction(this);
    closeWindow->setObjectName(QStringLiteral("settings.closeWindow"));
    closeWindow->setShortcuts(CommandShortcuts::closeWindow());
    connect(closeWindow, &QAction::triggered, this, &QWidget::close);
    addAction(closeWindow);
    GlassWindowStyle::apply(this, true);
    // The opaque backdrop right behind the content, the window's translucent one behind that.
    new GlassBackdrop(false, this);
    new GlassBackdrop(true, this);
    GlassRoot::apply(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

// The content is there before the window takes its size from it.
void SettingsWindow::setVisible(bool visible) {
    if (visible && !m_content) {
        m_content = m_makeContent(this);
        layout()->addWidget(m_content);
    }
    QWidget::setVisible(visible);
}

void SettingsWindow::present() {
    show();
    raise();
    activateWindow();
}

bool SettingsWindow::mayClose(std::function<void()> then, std::function<void()> stay) {
    return LeaveGuard::mayLeave(m_content, std::move(then), std::move(stay));
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
    // The user may agree after the window is gone, so the retry holds a guarded pointer. Its
    // close() comes through this method again and asks the content once more.
    QPointer<SettingsWindow> self(this);
    const auto closeLater = [self] {
        if (self)
            self->close();
    };
    if (!mayClose(closeLater)) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Set only for an accepted close: QWidget::close() hides the window after this event, and
    // hideEvent reads and clears the mark.
    m_closing = true;
}

void SettingsWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (std::exchange(m_closing, false))
        discardContent();
}

// What the content holds goes at once: its sheets and dialogs first, then the content.
void SettingsWindow::discardContent() {
    // The member is cleared first, so nothing that runs while the dialogs are rejected finds the
    // old content through content().
    QWidget* old = std::exchange(m_content, nullptr);
    if (!old)
        return;
    for (QDialog* dialog : old->findChildren<QDialog*>())
        dialog->reject();
    old->hide();
    old->deleteLater();
}

} // namespace quiventra
