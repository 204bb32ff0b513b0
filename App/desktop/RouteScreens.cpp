#include "App/desktop/RouteScreens.h"

#include "App/screens/AuthView.h"
#include "App/screens/UnlockView.h"

#include <QLabel>

namespace quiventra {

namespace {

RootView::ScreenFactory placeholder(const char* objectName, const char* title) {
    return [objectName, title](QWidget* parent) {
        auto* screen = new QLabel(QString::fromUtf8(title), parent);
        screen->setObjectName(QString::fromLatin1(objectName));
        screen->setAlignment(Qt::AlignCenter);
        return screen;
    };
}

} // namespace

RootView::Screens routeScreens(AppModel& app, MacState&) {
    return {[&app](QWidget* parent) { return new AuthView(app, parent); },
            [&app](QWidget* parent) { return new UnlockView(app, parent); },
            placeholder("route.vault", "Vault")};
}

} // namespace quiventra
