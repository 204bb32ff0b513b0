#pragma once

#include "App/screens/menubar/MenuBarModel.h"

#include <QWidget>
#include <functional>

class QHBoxLayout;
class QLineEdit;
class QVBoxLayout;

namespace quiventra {

class AppModel;
class GlassButton;
class MacState;

// The tray popup, 340 wide: while the vault is open a search over every item with up to eight
// results and their copy buttons, Return copying from the first; otherwise a short panel whose button
// (and Return) opens the main window. Below, a footer with the latest toast or the buttons to open
// the application and lock the vault, and always "Quit".
class MenuBarView : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 340, lockedHeight = 236, emptyResultsHeight = 170;
    static constexpr int searchPadding = 12, searchInset = 10, searchHeight = 32, searchSpacing = 8;
    static constexpr int resultsPadding = 4, footerPadding = 8, footerSpacing = 14;

    struct Actions {
        // Brings the application to the front with its main window.
        std::function<void()> showMainWindow;
        // Closes the popup.
        std::function<void()> dismiss;
        std::function<void()> quit;
    };

    MenuBarView(AppModel& app, MacState& state, Actions actions, QWidget* parent = nullptr);

    MenuBarModel& model() const { return *m_model; }
    // None while the vault is not open.
    QLineEdit* searchField() const { return m_search; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void rebuildPanel();
    QWidget* makeLockedPanel(const MenuBarModel::LockedPanel& panel);
    QWidget* makeSearchBar();
    void refreshResults();
    void refreshFooter();
    QWidget* makeFooterButtons();
    void takeFocus();

    AppModel& m_app;
    Actions m_actions;
    MenuBarModel* m_model;
    QVBoxLayout* m_panelLayout;
    QLineEdit* m_search = nullptr;
    QVBoxLayout* m_results = nullptr;
    QHBoxLayout* m_footer;
    QWidget* m_feedback;
    // "Open Quiventra" and "Lock", made only while they are shown, so that "menubar.open" always
    // names the one button the user sees.
    QWidget* m_footerButtons = nullptr;
};

} // namespace quiventra
