#pragma once

#include "tests/appmodel/AppModelFixture.h"
#include "tests/design/GlassTestSupport.h"

#include "App/design/GlassNavRow.h"
#include "App/desktop/ScreenSheets.h"
#include "App/model/MacState.h"
#include "App/screens/vault/MainView.h"
#include "QuiventraKit/model/VaultID.h"

#include <QApplication>
#include <QMenu>

namespace quiventra::test {

// An unlocked vault on the local server with the window state and, once shown, the main view at its
// smallest size. The engine's clocks are the test's, so sync times and relative dates are fixed.
class MainWindowTest : public AppModelTest {
protected:
    std::unique_ptr<MacState> state;
    std::unique_ptr<MainView> view;

    MainWindowTest() { engineOnTestClock = true; }

    void SetUp() override {
        AppModelTest::SetUp();
        state = std::make_unique<MacState>([this] { return now; });
        unlockApp();
    }

    void TearDown() override {
        view.reset();
        AppModelTest::TearDown();
        state.reset();
    }

    MainView& showMainView() {
        view = std::make_unique<MainView>(*app, *state, itemEditorMaker(*app));
        view->resize(960, 600);
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return *view;
    }

    // Stores through the engine under test; the item as the engine keeps it.
    VaultItem stored(VaultItem item) { return awaitTask(vault().saveItem(std::move(item))).item; }
    VaultItem storedLogin(const QString& name, const QString& username = "ann",
                          const QString& vaultID = "default",
                          std::optional<QString> folderID = std::nullopt) {
        VaultItem item(ItemType::login, name, VaultID::newID(), now);
        item.login->username = username;
        item.login->password = "pw-" + name;
        item.vaultId = vaultID;
        item.folderId = std::move(folderID);
        return stored(std::move(item));
    }
    VaultItem storedOfType(ItemType type, const QString& name) {
        return stored(VaultItem(std::move(type), name, VaultID::newID(), now));
    }
    VaultFolder storedFolder(const QString& name, const QString& vaultID = "default") {
        VaultFolder folder(name, VaultID::newID());
        folder.vaultId = vaultID;
        return awaitTask(vault().saveFolder(folder));
    }
    Vault createdVault(const QString& name) { return awaitTask(vault().createVault(name)); }
    // A vault another client made (any name, the empty one too), synced here.
    Vault serverVault(const QString& name) {
        const QString id = VaultID::newID();
        const Row row = vaultRow(id, name, keys.vaultKey, keyOf('o'), 0);
        awaitTask(api().putVault(token, id, *row.data, *row.protectedKey, std::nullopt));
        awaitTask(vault().sync());
        return *vault().vault(id);
    }

    template <typename Widget = QWidget> Widget* find(const QString& name) const {
        return view->findChild<Widget*>(name);
    }
    GlassNavRow* sidebarRow(const QString& title) const { return find<GlassNavRow>("sidebar." + title); }

    // Lets queued work (the filter check, deferred deletions) run.
    static void settleEvents() {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The entries of a menu as they read, top to bottom: separators as "—", disabled entries in brackets,
// submenus with their entries after a colon.
inline QStringList entriesOf(const QMenu& menu) {
    QStringList entries;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            entries.append(QStringLiteral("—"));
        else if (action->menu())
            entries.append(action->text() + QStringLiteral(": ") + entriesOf(*action->menu()).join(", "));
        else if (!action->isEnabled())
            entries.append(QStringLiteral("[") + action->text() + QStringLiteral("]"));
        else
            entries.append(action->text());
    }
    return entries;
}

inline QAction* entry(const QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

} // namespace quiventra::test
