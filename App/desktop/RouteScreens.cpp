#include "App/desktop/RouteScreens.h"

#include "App/screens/MainView.h"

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

RootView::Screens routeScreens(AppModel& app, MacState& state) {
    return {placeholder("route.signIn", "Sign In"), placeholder("route.unlock", "Unlock"),
            [&app, &state](QWidget* parent) {
                return new MainView(app, state, parent);
            }};
}

} // namespace quiventra
