// The program's main road through its real windows on a private X server, against the local server
// with e-mail confirmation required: a new account confirmed with the code from the server's outbox,
// a login with a website and a one-time-code key added in the editor, found by the search field, its
// password copied (read by a second program, then cleared on the clipboard's timer), a lock with
// Ctrl+L, an unlock, a note; then a second start over the same data with the server stopped, which
// unlocks offline with every item and logs out. Every screen and sheet on the way is written in dark
// and light to <build>/screens/.
#include "ProgramDriver.h"
#include "tests/support/GnomeKeyring.h"

#include "App/design/Glass.h"
#include "App/design/GlassSegmented.h"
#include "App/desktop/MainWindow.h"
#include "App/desktop/RootView.h"
#include "App/model/AppModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QPointer>

using namespace quiventra;
using namespace quiventra::test;
using namespace std::chrono_literals;

namespace {

const QString email = QStringLiteral("new.user@example.com");
const QString password = QStringLiteral("Tulip-Harbour-Ninety-7");
const QString loginPassword = QStringLiteral("s3cret-Example-Pass");

class MainRoad : public ProgramDriver {
protected:
    static inline std::unique_ptr<GnomeKeyring> keyring; // where the session token is kept
    static inline std::unique_ptr<DevServerProcess> server;

    static void SetUpTestSuite() {
        keyring = std::make_unique<GnomeKeyring>();
        DevServerProcess::Options options;
        options.verifyEmail = true;
        server = std::make_unique<DevServerProcess>(options);
    }
    static void TearDownTestSuite() {
        server.reset();
        keyring.reset();
    }

    VaultClient& vault() const { return program->app().vault(); }
    bool unlocked() const { return vault().state() == VaultClient::State::unlocked; }

    QAbstractItemView* itemList() const { return find<QAbstractItemView>("list.items"); }
    int listedItems() const { return itemList() ? itemList()->model()->rowCount() : -1; }

    // Opens the editor through a menu command, names the item and leaves the sheet open.
    QPointer<QDialog> newItem(const char* command, const QString& name) {
        trigger(command);
        EXPECT_TRUE(eventually([&] { return shown("editor.name"); }));
        type("editor.name", name);
        return qobject_cast<QDialog*>(find<QWidget>("editor.name")->window());
    }

    // The sheet deletes itself once saved, so it is watched through a guard.
    void save(const QPointer<QDialog>& sheet, int itemsAfter) {
        click("editor.save");
        EXPECT_TRUE(eventually([&] { return !sheet || !sheet->isVisible(); }));
        EXPECT_TRUE(
            eventually([&] { return vault().items().size() == itemsAfter && listedItems() == itemsAfter; }));
    }

    // A row of the Devices tab is read as its name, then its details.
    static bool showsDeviceNamed(QWidget& settings, const QString& name) {
        for (QWidget* row : settings.findChildren<QWidget*>())
            if (row->objectName().startsWith(QLatin1String("devices.row.")) && row->isVisible() &&
                row->accessibleName().startsWith(name + QStringLiteral(", ")))
                return true;
        return false;
    }

    // On the real X server without a compositor, a confirmation is its rounded panel and nothing
    // more: its corners show the main window beneath, and Tab shows the ring on the action.
    void looksLikeItsPanelAloneOnScreen(QDialog* confirmation) {
        activate(confirmation);
        const QImage beneath = program->mainWindow().grab().toImage();
        const auto mainWindowAt = [&](QPoint global) {
            return beneath.pixelColor(program->mainWindow().mapFromGlobal(global) *
                                      program->mainWindow().devicePixelRatio());
        };
        const QPoint corner = confirmation->mapToGlobal(QPoint(1, 1));
        auto* symbol = confirmation->findChild<QWidget*>("confirm.symbol");
        const QPoint ink = symbol->mapToGlobal(QPoint(symbol->width() * 3 / 10, symbol->height() * 3 / 4));
        const std::array<QImage, 2> before = shootScreen(confirmation, "delete-item-confirmation");
        const QPoint origin = confirmation->frameGeometry().topLeft() - QPoint(24, 24);
        EXPECT_TRUE(colorsNear(before[1].pixelColor(corner - origin), mainWindowAt(corner), 6))
            << describe(before[1].pixelColor(corner - origin)).toStdString();
        const ScopedAppearance light(ColorScheme::light);
        EXPECT_TRUE(colorsNear(before[1].pixelColor(ink - origin), Glass::current(GlassToken::warning), 8))
            << describe(before[1].pixelColor(ink - origin)).toStdString();

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        auto* action = confirmation->findChild<QWidget*>("confirm.destructive");
        ASSERT_EQ(QApplication::focusWidget(), action);
        const std::array<QImage, 2> tabbed = shootScreen(confirmation, "delete-item-confirmation-tab");
        const QPoint ring = action->mapToGlobal(QPoint(action->width() + 2, action->height() / 2));
        for (const ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            const ScopedAppearance appearance(scheme);
            const QColor seen = tabbed[scheme == ColorScheme::dark ? 0 : 1].pixelColor(ring - origin);
            EXPECT_TRUE(colorsNear(seen, Glass::current(GlassToken::accent), 8))
                << describe(seen).toStdString();
        }
    }

    void unlockWithPassword() {
        ASSERT_TRUE(eventually([&] { return shown("unlock.password"); }));
        type("unlock.password", password);
        click("unlock.submit");
        ASSERT_TRUE(eventually([&] { return unlocked() && shown("mainView"); }));
    }
};

} // namespace

TEST_F(MainRoad, ANewUserSignsUpConfirmsAddsFindsCopiesLocksAndUnlocks) {
    defaults.setValue(QStringLiteral("serverURL"), QString::fromStdString(server->baseUrl()));
    start();
    ASSERT_TRUE(eventually([&] { return shown("auth.mode"); }));
    shootWindow("signin");

    choose(find<GlassSegmented>("auth.mode"), 1);
    ASSERT_TRUE(eventually([&] { return shown("auth.confirm"); }));
    type("auth.email", email);
    type("auth.password", password);
    type("auth.confirm", password);
    shootWindow("create-account");
    click("auth.submit");

    ASSERT_TRUE(eventually([&] { return shown("verify.code"); }));
    shootWindow("verify-email");
    std::optional<std::string> code;
    ASSERT_TRUE(eventually([&] { return (code = server->lastEmailCode(email.toStdString())).has_value(); }));
    type("verify.code", QString::fromStdString(*code)); // the eighth digit sends it
    ASSERT_TRUE(eventually([&] { return unlocked() && shown("mainView"); }));
    EXPECT_EQ(listedItems(), 0);
    shootWindow("vault-empty");

    // A login with a website and a one-time-code key, through the editor.
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return shown("editor.name"); }));
    QPointer<QDialog> sheet = qobject_cast<QDialog*>(find<QWidget>("editor.name")->window());
    type("editor.name", QStringLiteral("Example"));
    type("editor.username", QStringLiteral("alice@example.com"));
    type("editor.password", loginPassword);
    EXPECT_FALSE(shown("editor.uri.0")); // a new login has no website row until one is added
    click("editor.addUri");
    ASSERT_TRUE(eventually([&] { return shown("editor.uri.0"); }));
    type("editor.uri.0", QStringLiteral("https://example.com/login"));
    type("editor.totp", QStringLiteral("JBSWY3DPEHPK3PXP"));
    shoot(sheet, "editor-login");
    click("editor.generate");
    ASSERT_TRUE(eventually([&] { return shown("generator.output"); }));
    QPointer<QWidget> generator = find<QWidget>("generator.output")->window();
    shoot(generator, "generator");
    QTest::keyClick(generator, Qt::Key_Escape);
    EXPECT_TRUE(eventually([&] { return !generator || !generator->isVisible(); }));
    save(sheet, 1);

    // Found with the search field and selected in the list.
    type("list.search", QStringLiteral("exam"));
    ASSERT_TRUE(eventually([&] { return listedItems() == 1; }));
    QAbstractItemView* list = itemList();
    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_TRUE(eventually([&] { return shown("detail.name"); }));
    shootWindow("vault-item");

    // Its password on the clipboard, as another program sees it, until the clear.
    key(Qt::Key_C, Qt::ControlModifier);
    ClipboardSeen seen;
    // Compared, never printed: the failure output holds no secret.
    ASSERT_TRUE(eventually([&] { return (seen = readClipboard()).text == loginPassword; }));
    for (const char* type :
         {"org.nspasteboard.ConcealedType", "org.nspasteboard.TransientType", "x-kde-passwordManagerHint"})
        EXPECT_TRUE(seen.formats.contains(QLatin1String(type))) << type;
    clipboardTimers.advance(29s);
    EXPECT_TRUE(readClipboard().text == loginPassword);
    clipboardTimers.advance(1s);
    EXPECT_TRUE(eventually([&] { return readClipboard().formats.isEmpty(); }));

    // Sheets of the main window, looked at and cancelled.
    trigger("command.newFolder");
    ASSERT_TRUE(eventually([&] { return shown("folderNameSheet"); }));
    auto* folderSheet = find<QDialog>("folderNameSheet");
    shoot(folderSheet, "folder-name-sheet");
    folderSheet->reject();
    trigger("command.newVault");
    ASSERT_TRUE(eventually([&] { return shown("vaultNameSheet"); }));
    auto* vaultSheet = find<QDialog>("vaultNameSheet");
    shoot(vaultSheet, "vault-name-sheet");
    vaultSheet->reject();
    click("detail.delete");
    ASSERT_TRUE(eventually([&] { return shown("mainView.deleteItem"); }));
    auto* confirmation = find<QDialog>("mainView.deleteItem");
    shoot(confirmation, "delete-item-confirmation");
    looksLikeItsPanelAloneOnScreen(confirmation);
    confirmation->reject();
    EXPECT_EQ(vault().items().size(), 1);

    key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return vault().state() == VaultClient::State::locked; }));
    shootWindow("unlock");
    unlockWithPassword();

    QPointer<QDialog> note = newItem("command.newSecureNote", QStringLiteral("Door codes"));
    type("editor.notes", QStringLiteral("Front door 4711"));
    shoot(note, "editor-note");
    save(note, 2);

    // Every tab of the settings window.
    trigger("command.settings");
    SettingsWindow& settings = program->settingsWindow();
    ASSERT_TRUE(eventually([&] { return settings.isVisible(); }));
    for (const char* tab : {"general", "appearance", "security", "devices", "agents", "account"}) {
        const QByteArray button = QByteArray("settings.tab.") + tab;
        const QByteArray content = QByteArray("settings.") + tab;
        click(button.constData());
        EXPECT_TRUE(eventually([&] { return shown(content.constData()); })) << tab;
        if (qstrcmp(tab, "devices") == 0) // this computer, under the name it signed in with
            EXPECT_TRUE(eventually([&] { return showsDeviceNamed(settings, "Quiventra on Linux"); }));
        shoot(&settings, QStringLiteral("settings-") + QLatin1String(tab));
    }
    settings.close();
    quit();
}

TEST_F(MainRoad, TheNextStartWithoutTheServerUnlocksOfflineWithEveryItemThenLogsOut) {
    ASSERT_TRUE(server) << "runs after the first start";
    server->stop();
    start();
    EXPECT_TRUE(vault().state() == VaultClient::State::locked) << int(vault().state());
    unlockWithPassword();
    EXPECT_EQ(listedItems(), 2);
    QStringList names;
    for (const VaultItem& item : vault().items())
        names.append(item.name);
    names.sort();
    EXPECT_EQ(names.join(u'|').toStdString(), "Door codes|Example");
    shootWindow("vault-offline");

    key(Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(eventually([&] { return shown("unlock.logout"); }));
    click("unlock.logout");
    ASSERT_TRUE(eventually([&] { return shown("unlock.logoutConfirmation"); }));
    shoot(find<QWidget>("unlock.logoutConfirmation"), "logout-confirmation");
    click("unlock.confirmLogout");
    ASSERT_TRUE(
        eventually([&] { return vault().state() == VaultClient::State::loggedOut && shown("auth.email"); }));
    quit();
}
