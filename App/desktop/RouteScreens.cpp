/*
 * Builds the three factories the root view calls for its routes; they hold app and state by
 * reference, so both must outlive every copy of the result.
 */
#include "App/desktop/RouteScreens.h"

#include "App/desktop/ScreenSheets.h"
#include "App/screens/auth/AuthView.h"
#include "App/screens/unlock/UnlockView.h"
#include "App/screens/vault/MainView.h"

namespace quiventra {

RootView::Screens routeScreens(AppModel& app, MacState& state) {
    return {[&app](QWidget* parent) { return new AuthView(app, parent); },
            [&app](QWidget* parent) { return new UnlockView(app, parent); },
            [&app, &state](QWidget* parent) {
                return new MainView(app, state, itemEditorMaker(app), parent);
            }};
}

} // namespace quiventra
