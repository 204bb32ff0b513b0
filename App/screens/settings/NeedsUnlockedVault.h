#pragma once

#include "QuiventraKit/engine/VaultClient.h"

#include <QWidget>
#include <functional>

namespace quiventra {

class AppModel;
class GlassEmptyState;

// What a settings tab that needs an unlocked vault shows instead: an empty state telling the user
// to sign in or unlock, following the engine's state, with "Open Quiventra" bringing the main window
// forward.
class NeedsUnlockedVault : public QWidget {
    Q_OBJECT

public:
    struct Content {
        QString systemImage;
        QString title;
        QString message;
    };

    // "Sign In First" while logged out; "Unlock the Vault First" in every other state.
    static Content content(VaultClient::State state);

    NeedsUnlockedVault(AppModel& app, std::function<void()> openMainWindow, QWidget* parent = nullptr);

    GlassEmptyState* emptyState() const { return m_emptyState; }

private:
    void refresh();

    AppModel& m_app;
    std::function<void()> m_openMainWindow;
    GlassEmptyState* m_emptyState = nullptr;
};

} // namespace quiventra
