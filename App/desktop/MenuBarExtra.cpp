/*
 * Puts an icon in the system tray and opens a popup window from it. The popup's content comes from
 * a factory run once in the constructor, so the same widget is hidden and shown again rather than
 * rebuilt. A click on the icon toggles the popup, while the context menu opens the main window or
 * quits without it.
 */
#include "App/desktop/MenuBarExtra.h"

#include "App/design/Glass.h"
#include "App/design/GlassBackdrop.h"
#include "App/design/GlassRoot.h"
#include "App/design/SymbolImage.h"
#include "App/model/AppModel.h"
#include "App/screens/menubar/MenuBarView.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace quiventra {

namespace {

QIcon trayIcon() {
    QIcon icon;
    // Each size is drawn in the colour current at this call; a later colour change does not reach
    // these pixmaps.
    for (const double size : {16.0, 22.0, 24.0, 32.0, 48.0})
        icon.addPixmap(QPixmap::fromImage(
            SymbolImage::image(MenuBarExtra::systemImage(), size, Glass::current(GlassToken::t1), 1.0)));
    return icon;
}

} // namespace

MenuBarExtra::ContentFactory MenuBarExtra::menuBarView(AppModel& app, MacState& state,
                                                       std::function<void()> showMainWindow,
                                                       std::function<void()> quit) {
    // The factory holds the model and the state by reference, so both must still exist when it
    // runs; the two callbacks are copied.
    return [&app, &state, showMainWindow, quit](QWidget* popup) {
        MenuBarView::Actions actions;
        actions.showMainWindow = showMainWindow;
        actions.dismiss = [popup] {
            popup->hide();
        };
        actions.quit = quit;
        return new MenuBarView(app, state, std::move(actions), popup);
    };
}

MenuBarExtra::MenuBarExtra(ContentFactory content, Actions actions, QObject* parent)
    : QObject(parent), m_icon(new QSystemTrayIcon(trayIcon(), this)), m_menu(new QMenu) {
    m_icon->setObjectName(QStringLiteral("menuBarExtra"));
    m_icon->setProperty("systemImage", systemImage());
    m_icon->setToolTip(QStringLiteral("Quiventra"));

    m_popup = new QWidget(nullptr, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("menuBarExtra.popup"));
    new GlassBackdrop(false, m_popup);
    GlassRoot::apply(m_popup);
    auto* layout = new QVBoxLayout(m_popup);
    layout->setContentsMargins(0, 0, 0, 0);
    // The popup follows its content's height as the panel and the results change.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content(m_popup));

    // Trays that open a menu rather than report clicks still reach the window and quitting.
    m_menu->addAction(QStringLiteral("Open Quiventra"), this, actions.showMainWindow);
    m_menu->addAction(QStringLiteral("Quit Quiventra"), this, actions.quit);
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            togglePopup();
    });
    m_icon->show();
}

MenuBarExtra::~MenuBarExtra() {
    // Neither the popup nor the menu has a parent that would delete it; the icon is this object's
    // child.
    delete m_popup;
    delete m_menu;
}

void MenuBarExtra::togglePopup() {
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    // The position below is worked out from the popup's width and height, so its size must be
    // settled first.
    m_popup->adjustSize();
    const QRect iconArea = m_icon->geometry();
    // Where the tray reports no valid icon area, the popup opens at the pointer instead.
    QPoint at = iconArea.isValid() ? iconArea.bottomLeft() : QCursor::pos();
    if (const QScreen* screen = QGuiApplication::screenAt(at)) {
        const QRect available = screen->availableGeometry();
        // Keeps the popup inside the area free of panels: with x from 0 to 1919 and a popup 360
        // wide, an icon at 1800 gives 1559. An icon in a bottom panel lifts the popup the same
        // way.
        at.setX(qBound(available.left(), at.x(), available.right() - m_popup->width()));
        at.setY(qBound(available.top(), at.y(), available.bottom() - m_popup->height()));
    }
    m_popup->move(at);
    m_popup->show();
}

} // namespace quiventra
