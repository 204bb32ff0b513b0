#pragma once

#include "App/design/GlassSegmented.h"
#include "App/screens/settings/UnlockedVaultGate.h"

namespace quiventra {

// The Security tab: while the vault is unlocked, a chooser between the two-factor and the master
// password panes over the chosen pane; the gate otherwise. The panes are alternatives: the one left
// is discarded with what was typed into it. The choice itself lasts as long as the tab.
class SecuritySettingsTab : public UnlockedVaultGate {
    Q_OBJECT

public:
    enum class Pane { twoFactor, password };
    static QString title(Pane pane);

    static constexpr int chooserMaxWidth = 300, chooserSideMargin = 20, chooserTop = 14, chooserBottom = 2;

    SecuritySettingsTab(AppModel& app, std::function<void()> openMainWindow, QWidget* parent = nullptr);

    Pane pane() const { return m_pane; }
    // Shows the pane, once the pane on screen agrees to be left.
    void choosePane(Pane pane);

    // While the content shows.
    GlassSegmented* chooser() const { return m_chooser; }
    QWidget* paneView() const { return m_paneView; }

    bool mayLeave(std::function<void()> leave, std::function<void()> stay) override;

private:
    QWidget* makeContent(QWidget* host);
    void showPane(Pane pane);

    AppModel& m_app;
    Pane m_pane = Pane::twoFactor;
    QPointer<QWidget> m_paneHost;
    QPointer<GlassSegmented> m_chooser;
    QPointer<QWidget> m_paneView;
};

} // namespace quiventra
