#pragma once

#include <QWidget>

namespace quiventra {

class AppModel;

// The list of connected agents with their vault access, each revocable.
// Shown only while the vault is unlocked; made anew each time it reappears.
class ConnectedAgentsView : public QWidget {
    Q_OBJECT

public:
    explicit ConnectedAgentsView(AppModel& model, QWidget* parent = nullptr);
};

} // namespace quiventra
