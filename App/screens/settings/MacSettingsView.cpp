/*
 * Builds a page for each settings tab up front and shows one at a time in a stack under the tab
 * bar. A request from the bar goes through selectTab(), which asks the page on screen whether it
 * may be left, and showTab() then moves the bar and the stack together. The view is a guard
 * itself, so its host's question reaches the same page.
 */
#include "App/screens/settings/MacSettingsView.h"

#include "App/design/GlassDivider.h"
#include "App/design/GlassForm.h"
#include "App/design/ToastOverlay.h"
#include "App/design/VexoTheme.h"
#include "App/model/AppModel.h"
#include "App/model/ToastCenter.h"
#include "App/screens/settings/AccountSettingsTab.h"
#include "App/screens/settings/AgentsSettingsTab.h"
#include "App/screens/settings/AppearanceSettingsSection.h"
#include "App/screens/settings/DevicesSettingsTab.h"
#include "App/screens/settings/GeneralSettingsTab.h"
#include "App/screens/settings/SecuritySettingsTab.h"
#include "App/screens/settings/SettingsTabBar.h"

#include <QPointer>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace quiventra {

namespace {

QWidget* makeTab(MacSettingsTab tab, AppModel& app, const std::function<void()>& openMainWindow) {
    switch (tab) {
    case MacSettingsTab::general:
        return new GeneralSettingsTab(app);
    case MacSettingsTab::appearance: {
        auto* form = new GlassForm(false);
        form->addSection(new AppearanceSettingsSection(VexoTheme::shared()));
        return form;
    }
    case MacSettingsTab::security:
        return new SecuritySettingsTab(app, openMainWindow);
    case MacSettingsTab::devices:
        return new DevicesSettingsTab(app, openMainWindow);
    case MacSettingsTab::agents:
        return new AgentsSettingsTab(app, openMainWindow);
    case MacSettingsTab::account:
        return new AccountSettingsTab(app);
    }
    // Reached only by a value without a case above. The constructor uses the result unchecked, so
    // a new tab needs its case here.
    return nullptr;
}

} // namespace

MacSettingsView::MacSettingsView(AppModel& app, std::function<void()> openMainWindow, QWidget* parent)
    : QWidget(parent), m_tabBar(new SettingsTabBar), m_pages(new QStackedWidget) {
    setObjectName(QStringLiteral("settingsView"));
    setFixedSize(width, height);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_tabBar);
    column->addWidget(new GlassDivider);
    column->addWidget(m_pages, 1);
    for (const MacSettingsTabEntry& entry : MacSettingsTabEntry::all()) {
        QWidget* content = makeTab(entry.tab, app, openMainWindow);
        content->setObjectName(QStringLiteral("settings.") + entry.rawValue);
        m_pages->addWidget(content);
        // The position is the tab's enum value, which tabContent() indexes by.
        m_contents.append(content);
    }
    connect(m_tabBar, &SettingsTabBar::tabRequested, this, &MacSettingsView::selectTab);
    // Goes straight to showTab(): m_tab already starts at general, so selectTab() would return
    // early.
    showTab(MacSettingsTab::general);

    // Created after the other children, which puts it above them in Qt's stacking order.
    m_toasts = new ToastOverlay(this);
    connect(&app.toasts(), &ToastCenter::toastChanged, m_toasts, &ToastOverlay::setToast);
    // The signal tells only of later changes, so a toast already up is fetched here.
    m_toasts->setToast(app.toasts().toast());
}

QWidget* MacSettingsView::tabContent(MacSettingsTab tab) const {
    return m_contents[static_cast<qsizetype>(tab)];
}

void MacSettingsView::selectTab(MacSettingsTab tab) {
    if (tab == m_tab) {
        m_tabBar->setCurrent(m_tab);
        return;
    }
    // The page may keep the callback until the user decides, by when this view can be gone; the
    // QPointer is null then.
    QPointer<MacSettingsView> self(this);
    const auto leave = [self, tab] {
        if (self)
            self->showTab(tab);
    };
    // A page that answers true has not called `leave`, so the switch is made here. Otherwise the
    // bar goes back now, and showTab() runs later if the page calls `leave`.
    if (LeaveGuard::mayLeave(tabContent(m_tab), leave))
        showTab(tab);
    else
        m_tabBar->setCurrent(m_tab); // the tab stays until the user agrees
}

// Asks nobody, so the page on screen must have agreed before this is called.
void MacSettingsView::showTab(MacSettingsTab tab) {
    m_tab = tab;
    m_tabBar->setCurrent(tab);
    m_pages->setCurrentWidget(tabContent(tab));
}

bool MacSettingsView::mayLeave(std::function<void()> leave, std::function<void()> stay) {
    return LeaveGuard::mayLeave(tabContent(m_tab), std::move(leave), std::move(stay));
}

} // namespace quiventra
