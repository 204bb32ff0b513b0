#include "App/screens/settings/ChangePasswordView.h"

namespace quiventra {

// A stand-in until the view is built.
ChangePasswordView::ChangePasswordView(AppModel&, QWidget* parent) : QWidget(parent) {}

} // namespace quiventra
