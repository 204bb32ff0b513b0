#include "App/screens/settings/NeedsUnlockedVault.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassEmptyState.h"
#include "App/design/GlassText.h"
#include "App/model/AppModel.h"

#include <QVBoxLayout>

namespace quiventra {

NeedsUnlockedVault::Content NeedsUnlockedVault::content(VaultClient::State state) {
    if (state == VaultClient::State::loggedOut)
        return {QStringLiteral("person.crop.circle"), QStringLiteral("Sign In First"),
                QStringLiteral("These settings belong to an account. Sign in from the main window.")};
    return {QStringLiteral("lock"), QStringLiteral("Unlock the Vault First"),
            QStringLiteral("These settings need an unlocked vault. Unlock it in the main window.")};
}

NeedsUnlockedVault::NeedsUnlockedVault(AppModel& app, std::function<void()> openMainWindow, QWidget* parent)
    : QWidget(parent), m_app(app), m_openMainWindow(std::move(openMainWindow)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    connect(&app.vault(), &VaultClient::stateChanged, this, &NeedsUnlockedVault::refresh);
    refresh();
}

// The empty state shows fixed texts, so a change of state makes it anew.
void NeedsUnlockedVault::refresh() {
    const Content shown = content(m_app.vault().state());
    // The two contents differ in title, so comparing titles is enough. A move between two states
    // that are both not logged out keeps the widget and its button.
    if (m_emptyState && m_emptyState->titleText()->text() == shown.title)
        return;
    auto* open = new GlassButton(QStringLiteral("Open Quiventra"), GlassButton::Kind::primary);
    // The callback must not be empty, as calling an empty std::function throws.
    connect(open, &QAbstractButton::clicked, this, [this] { m_openMainWindow(); });
    auto* emptyState = new GlassEmptyState(shown.systemImage, shown.title, shown.message, open);
    // Null on the first call, when the delete does nothing.
    delete m_emptyState;
    m_emptyState = emptyState;
    layout()->addWidget(emptyState);
    emptyState->show();
}

} // namespace quiventra
