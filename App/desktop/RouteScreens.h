#pragma once

#include "App/desktop/RootView.h"

namespace quiventra {

class AppModel;
class MacState;

// The screens the main window routes between. A route whose screen is not built yet shows a
// placeholder with its name; a screen takes its place by its factory here.
RootView::Screens routeScreens(AppModel& app, MacState& state);

} // namespace quiventra
