#pragma once

#include "App/desktop/RootView.h"

namespace quiventra {

class AppModel;
class MacState;

// The screens the main window routes between, each made by its factory here when its route comes:
// the sign-in screen (AuthView), the unlock screen (UnlockView) and the vault (MainView, with the
// item editor's maker).
RootView::Screens routeScreens(AppModel& app, MacState& state);

} // namespace quiventra
