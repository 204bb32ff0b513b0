#include "App/screens/settings/DevicesView.h"

namespace quiventra {

// A stand-in until the view is built.
DevicesView::DevicesView(AppModel&, QWidget* parent) : QWidget(parent) {}

} // namespace quiventra
