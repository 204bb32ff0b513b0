/*
 * Puts a two-way chooser above a single pane view and swaps that view when the choice changes. The
 * gate gets makeContent as a callback, which builds the chooser and calls showPane for the
 * remembered pane. A click goes through choosePane, which asks LeaveGuard before showPane discards
 * the old view; mayLeave puts the same question for the tab as a whole.
 */
#include "App/screens/settings/SecuritySettingsTab.h"

#include "App/design/GlassSegmented.h"
#include "App/screens/settings/ChangePasswordView.h"
#include "App/screens/settings/TwoFactorView.h"

#include <QVBoxLayout>

namespace quiventra {

QString SecuritySettingsTab::title(Pane pane) {
    return pane == Pane::password ? QStringLiteral("Master Password") : QStringLiteral("Two-Factor");
}

SecuritySettingsTab::SecuritySettingsTab(AppModel& app, std::function<void()> openMainWindow, QWidget* parent)
    : UnlockedVaultGate(
          app, std::move(openMainWindow), [this](QWidget* host) { return makeContent(host); }, parent),
      m_app(app) {}

QWidget* SecuritySettingsTab::makeContent(QWidget* host) {
    auto* content = new QWidget(host);
    m_paneHost = content;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_chooser = new GlassSegmented(
        {{int(Pane::twoFactor), title(Pane::twoFactor)}, {int(Pane::password), title(Pane::password)}});
    m_chooser->setMaximumWidth(chooserMaxWidth);
    m_chooser->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* chooserRow = new QHBoxLayout;
    chooserRow->setContentsMargins(chooserSideMargin, chooserTop, chooserSideMargin, chooserBottom);
    chooserRow->addWidget(m_chooser);
    column->addLayout(chooserRow);
    connect(m_chooser, &GlassSegmented::selected, this,
            [this](const QVariant& value) { choosePane(static_cast<Pane>(value.toInt())); });
    // The host, its layout and the chooser must exist by now, since showPane uses all three and
    // appends the view below the chooser row.
    showPane(m_pane);
    return content;
}

void SecuritySettingsTab::choosePane(Pane pane) {
    if (pane == m_pane && m_paneView)
        return;
    // The callback can run after this call has returned, when the tab may be gone; the QPointer is
    // null by then.
    QPointer<SecuritySettingsTab> self(this);
    const auto leave = [self, pane] {
        if (self)
            self->showPane(pane);
    };
    if (LeaveGuard::mayLeave(m_paneView, leave))
        showPane(pane);
    else if (m_chooser)
        m_chooser->setSelection(int(m_pane)); // the pane stays until the user agrees
}

void SecuritySettingsTab::showPane(Pane pane) {
    // Stored before the host check, so a choice made while there is no content is used by the next
    // makeContent.
    m_pane = pane;
    if (!m_paneHost)
        return; // not on screen: the pane is made with the content
    m_chooser->setSelection(int(pane));
    if (m_paneView) {
        m_paneView->hide();
        // Deletion waits for the event loop, so the old view is hidden first to leave the screen
        // at once.
        m_paneView->deleteLater();
    }
    if (pane == Pane::password)
        m_paneView = new ChangePasswordView(m_app, m_paneHost);
    else
        m_paneView = new TwoFactorView(m_app, m_paneHost);
    static_cast<QVBoxLayout*>(m_paneHost->layout())->addWidget(m_paneView, 1);
    m_paneView->show();
}

bool SecuritySettingsTab::mayLeave(std::function<void()> leave, std::function<void()> stay) {
    return LeaveGuard::mayLeave(m_paneView, std::move(leave), std::move(stay));
}

} // namespace quiventra
