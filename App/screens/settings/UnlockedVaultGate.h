#pragma once

#include "App/screens/settings/LeaveGuard.h"
#include "App/screens/settings/NeedsUnlockedVault.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace quiventra {

class AppModel;

// A settings tab whose content needs an unlocked vault: the content while unlocked, the gate in
// every other state. The content is made anew each time it comes on screen (the tab shown, the vault
// unlocked) and discarded, with everything typed into it, as soon as the vault leaves the unlocked
// state or the tab is left.
class UnlockedVaultGate : public QWidget, public LeaveGuard {
    Q_OBJECT

public:
    using ContentFactory = std::function<QWidget*(QWidget* parent)>;

    UnlockedVaultGate(AppModel& app, std::function<void()> openMainWindow, ContentFactory content,
                      QWidget* parent = nullptr);

    // The content on screen; none while the gate shows or the tab is hidden.
    QWidget* content() const { return m_content; }
    // The gate on screen; none while the content shows.
    NeedsUnlockedVault* gate() const { return m_gate; }

    // Asks the content, if any.
    bool mayLeave(std::function<void()> leave, std::function<void()> stay) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    void discard();

    AppModel& m_app;
    std::function<void()> m_openMainWindow;
    ContentFactory m_makeContent;
    QPointer<QWidget> m_content;
    QPointer<NeedsUnlockedVault> m_gate;
};

} // namespace quiventra
