#include "App/screens/settings/UnlockedVaultGate.h"

#include "App/model/AppModel.h"
#include "App/screens/settings/NeedsUnlockedVault.h"

#include <QDialog>
#include <QHideEvent>
#include <QVBoxLayout>

namespace quiventra {

namespace {

// Gone from the screen now, from memory once the event loop is back (a slot of it may be running).
void dispose(QWidget* widget) {
    widget->hide();
    widget->deleteLater();
}

} // namespace

UnlockedVaultGate::UnlockedVaultGate(AppModel& app, std::function<void()> openMainWindow,
                                     ContentFactory content, QWidget* parent)
    : QWidget(parent), m_app(app), m_openMainWindow(std::move(openMainWindow)),
      m_makeContent(std::move(content)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&app.vault(), &VaultClient::stateChanged, this, &UnlockedVaultGate::refresh);
}

bool UnlockedVaultGate::mayLeave(std::function<void()> leave, std::function<void()> stay) {
    return LeaveGuard::mayLeave(m_content, std::move(leave), std::move(stay));
}

void UnlockedVaultGate::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    refresh();
}

void UnlockedVaultGate::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A window being minimised hides nothing for good; only a tab left or a window closed counts.
    if (!event->spontaneous())
        discard();
}

void UnlockedVaultGate::refresh() {
    if (!isVisible())
        return;
    if (m_app.vault().state() != VaultClient::State::unlocked) {
        discard();
        if (!m_gate) {
            m_gate = new NeedsUnlockedVault(m_app, m_openMainWindow, this);
            layout()->addWidget(m_gate);
            m_gate->show();
        }
        return;
    }
    if (m_gate) {
        dispose(m_gate);
        m_gate = nullptr;
    }
    if (!m_content) {
        m_content = m_makeContent(this);
        layout()->addWidget(m_content);
        m_content->show();
    }
}

// What the content holds goes at once: its sheets and dialogs first, then the content itself.
void UnlockedVaultGate::discard() {
    if (!m_content)
        return;
    QWidget* content = m_content;
    m_content = nullptr;
    for (QDialog* dialog : content->findChildren<QDialog*>())
        dialog->reject();
    dispose(content);
}

} // namespace quiventra
