#pragma once

#include <QWidget>

namespace quiventra {

class AppModel;

// The two-factor sign-in pane of the Security tab: its setup, recovery codes and switching off.
// Shown only while the vault is unlocked; made anew each time it reappears.
class TwoFactorView : public QWidget {
    Q_OBJECT

public:
    explicit TwoFactorView(AppModel& model, QWidget* parent = nullptr);
};

} // namespace quiventra
