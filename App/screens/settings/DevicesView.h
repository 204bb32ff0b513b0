#pragma once

#include <QWidget>

namespace quiventra {

class AppModel;

// The list of devices signed in to the account, each with its sign-out.
// Shown only while the vault is unlocked; made anew each time it reappears.
class DevicesView : public QWidget {
    Q_OBJECT

public:
    explicit DevicesView(AppModel& model, QWidget* parent = nullptr);
};

} // namespace quiventra
