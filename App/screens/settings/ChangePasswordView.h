#pragma once

#include <QWidget>

namespace quiventra {

class AppModel;

// The master password pane of the Security tab.
// Shown only while the vault is unlocked; made anew each time it reappears.
class ChangePasswordView : public QWidget {
    Q_OBJECT

public:
    explicit ChangePasswordView(AppModel& model, QWidget* parent = nullptr);
};

} // namespace quiventra
