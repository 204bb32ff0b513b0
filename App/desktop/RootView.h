#pragma once

#include "App/desktop/AlertPresenter.h"
#include "QuiventraKit/engine/VaultClient.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>

class QParallelAnimationGroup;

namespace quiventra {

class AppModel;

// The content of the main window: the sign-in screen while logged out, the unlock screen while
// locked and the vault while unlocked, cross-fading over 0.2 s. The screen that leaves is discarded
// with what was typed into it, and the sheets, dialogs and menus it holds close at once. Over every screen
// lie the toast overlay and, one after another, the alerts that can concern the user anywhere (its
// AlertPresenter's).
class RootView : public QWidget {
    Q_OBJECT

public:
    // Makes the screen of one route as a child of `parent`; the root view owns and discards it.
    using ScreenFactory = std::function<QWidget*(QWidget* parent)>;
    struct Screens {
        ScreenFactory signIn;
        ScreenFactory unlock;
        ScreenFactory vault;
    };

    static constexpr std::chrono::milliseconds crossFadeDuration{200};

    RootView(AppModel& app, Screens screens, QWidget* parent = nullptr);

    QWidget* currentScreen() const { return m_current; }
    // The screen fading out, while a cross-fade runs.
    QWidget* leavingScreen() const { return m_leaving; }
    // The open alert, if any.
    AlertDialog* alert() const { return m_alerts.alert(); }

    // Lays the toast overlay over every screen; the root view takes it over.
    void setToastOverlay(QWidget* overlay);
    // Makes the current screen anew, without a fade.
    void rebuildScreen();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void stateChanged();
    QWidget* makeScreen(VaultClient::State state);
    void replaceScreen(bool animated);
    void finishCrossFade();
    void discard(QWidget* screen);
    void layOut();

    AppModel& m_app;
    Screens m_screens;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_leaving;
    QPointer<QWidget> m_toastOverlay;
    QParallelAnimationGroup* m_crossFade = nullptr;
    AlertPresenter m_alerts;
};

} // namespace quiventra
