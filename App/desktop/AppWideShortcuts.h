#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QAction;

namespace quiventra {

// Carries the keys of commands that act from anywhere in the program (locking, quitting) to their
// actions from every window: the settings window, a window-modal sheet, question or alert, whose
// own window blocks the menu bar's shortcuts, and an open menu or popup, which takes the keys while
// it shows. A key the action's own shortcut already took never arrives here; a disabled action lets
// its key pass on. Watches every event of the application while it lives.
class AppWideShortcuts : public QObject {
    Q_OBJECT

public:
    AppWideShortcuts(const QList<QAction*>& actions, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QPointer<QAction>> m_actions;
};

} // namespace quiventra
