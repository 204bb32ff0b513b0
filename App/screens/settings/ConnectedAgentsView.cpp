#include "App/screens/settings/ConnectedAgentsView.h"

namespace quiventra {

// A stand-in until the view is built.
ConnectedAgentsView::ConnectedAgentsView(AppModel&, QWidget* parent) : QWidget(parent) {}

} // namespace quiventra
