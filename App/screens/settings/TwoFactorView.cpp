#include "App/screens/settings/TwoFactorView.h"

namespace quiventra {

// A stand-in until the view is built.
TwoFactorView::TwoFactorView(AppModel&, QWidget* parent) : QWidget(parent) {}

} // namespace quiventra
