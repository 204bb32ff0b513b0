#include "App/desktop/RouteScreens.h"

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

RootView::Screens routeScreens(AppModel&, MacState&) {
    return {placeholder("route.signIn", "Sign In"), placeholder("route.unlock", "Unlock"),
            placeholder("route.vault", "Vault")};
}

} // namespace quiventra
