// The program's item editor against the local server: every way the main window offers to open an
// editor brings an open one back to the front with what was typed into it, and a save that fails
// once its editor is gone is told and, where the server may take it later, sent by the next sync.
#include "DesktopFixture.h"

#include "App/model/MacState.h"
#include "App/screens/AlertDialog.h"
#include "App/screens/editor/ItemEditorView.h"
#include "App/screens/vault/ItemListView.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

using namespace quiventra;
using namespace quiventra::test;

namespace {

class EditorRequests : public ProgramScreensTest {
protected:
    VaultItem mail;

    void SetUp() override {
        defaults.setValue("biometricOfferDeclined", true); // its alert would stand over the window
        ProgramTest::SetUp();
        startProgram();
        unlock(vault());
        VaultItem login(ItemType::login, "Mail", newID(), now);
        login.login->password = "old password";
        mail = awaitTask(vault().saveItem(login)).item;
        program->state().setSelectedItemID(mail.id);
        activateMain();
    }

    template <typename T = QWidget> T* named(const char* name) const {
        return main().findChild<T*>(QString::fromLatin1(name));
    }
    ItemEditorView* editor() const { return named<ItemEditorView>("editor"); }
    QLineEdit* nameField() const { return editor()->findChild<QLineEdit*>("editor.name"); }

    void activateMain() {
        main().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main()));
    }

    void trigger(const char* command) {
        auto* action = main().menuBar()->findChild<QAction*>(QString::fromLatin1(command));
        ASSERT_TRUE(action && action->isEnabled()) << command;
        action->trigger();
    }

    // Mail's editor, opened by Edit Item…, with a new name typed over the old one.
    QPointer<ItemEditorView> editMail(const QString& name) {
        trigger("command.editItem");
        EXPECT_TRUE(eventually([&] { return editor() && editor()->isVisible(); }));
        if (!editor())
            return nullptr;
        nameField()->selectAll();
        QTest::keyClicks(nameField(), name);
        return editor();
    }
};

} // namespace

TEST_F(EditorRequests, EveryWayToOpenAnEditorBringsTheOpenOneBackWithItsText) {
    const QPointer<ItemEditorView> open = editMail("Mail at work");
    ASSERT_TRUE(open);
    const QUuid request = program->state().editor()->id;
    auto* list = named<ItemListView>("list.items");
    ASSERT_TRUE(list);
    const QModelIndex row = list->model()->index(0, 0);
    const auto openItemMenu = [&] {
        const QPoint at = list->visualRect(row).center();
        QContextMenuEvent press(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &press);
        auto* menu = list->findChild<QMenu*>("itemMenu");
        ASSERT_TRUE(menu);
        for (QAction* entry : menu->actions())
            if (entry->text() == "Edit…")
                entry->trigger();
        menu->close();
    };
    const auto newItemEntry = [&](const char* type) {
        return [this, type] {
            for (QAction* entry : named<QMenu>("toolbar.new.menu")->actions())
                if (entry->text() == QLatin1String(type))
                    entry->trigger();
        };
    };
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"New Login",
         [&] {
             trigger("command.newLogin");
         }},
        {"New Secure Note",
         [&] {
             trigger("command.newSecureNote");
         }},
        {"New Card",
         [&] {
             trigger("command.newCard");
         }},
        {"New Identity",
         [&] {
             trigger("command.newIdentity");
         }},
        {"Edit Item…",
         [&] {
             trigger("command.editItem");
         }},
        {"the new-item control",
         [&] {
             named<QAbstractButton>("toolbar.new")->click();
         }},
        {"its Card entry", newItemEntry("Card")},
        {"a row's double-click",
         [&] {
             emit list->doubleClicked(row);
         }},
        {"Return in the list",
         [&] {
             QTest::keyClick(list, Qt::Key_Return);
         }},
        {"the detail's Edit",
         [&] {
             named<QAbstractButton>("detail.edit")->click();
         }},
        {"the row's context menu", openItemMenu},
    };
    for (const auto& [road, take] : roads) {
        SCOPED_TRACE(road);
        activateMain();
        take();
        EXPECT_TRUE(eventually([&] { return QApplication::activeWindow() == open; }));
        ASSERT_TRUE(open);
        EXPECT_TRUE(open->isVisible());
        EXPECT_EQ(main().findChildren<ItemEditorView*>().size(), 1);
        EXPECT_EQ(program->state().editor()->id, request);
        EXPECT_EQ(nameField()->text(), "Mail at work");
    }

    // Once it is closed, the next request opens its own editor.
    open->reject();
    ASSERT_TRUE(eventually([&] { return !open; }));
    trigger("command.newCard");
    ASSERT_TRUE(eventually([&] { return editor() && editor()->isVisible(); }));
    EXPECT_EQ(editor()->windowTitle(), "New Card");
}

// The window closed while the save waited: nothing is left to show its failure in, so the notice
// names the item, and a change the server may take later goes with the next sync.
TEST_F(EditorRequests, ASaveThatFailsAfterItsEditorClosedIsToldAndKeptForTheNextSync) {
    const struct {
        const char* name;
        const char* reply; // what the upload meets
        const char* notice;
        bool kept;
    } cases[] = {
        {"Mail at home", R"("status": 503, "body": {"error": {"code": "unavailable", "message": "Busy."}})",
         "\u201CMail at home\u201D was not saved. Busy. Your change is kept on this device and sent again "
         "with the next sync.",
         true},
        {"Mail refused", R"("status": 400, "body": {"error": {"code": "bad_request", "message": "No."}})",
         "\u201CMail refused\u201D was not saved. No.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = mail.name;
        const QPointer<ItemEditorView> open = editMail(QString::fromLatin1(c.name));
        ASSERT_TRUE(open);
        server.scriptReply(R"({"method": "PUT", "path": "/api/v1/items/)" + mail.id.toStdString() + R"(", )" +
                           c.reply + "}");
        named<QAbstractButton>("editor.save")->click();
        main().close(); // before the reply can come: it waits for the event loop
        ASSERT_TRUE(eventually([&] { return vault().notice().has_value(); }));
        EXPECT_EQ(vault().notice(), c.notice);
        EXPECT_FALSE(open);
        EXPECT_EQ(vault().item(mail.id)->name, before);

        // Shown when the window comes back, whose editor can open again.
        program->showMainWindow();
        ASSERT_TRUE(eventually([&] { return program->mainWindow().rootView().alert(); }));
        EXPECT_EQ(program->mainWindow().rootView().alert()->message(), c.notice);
        program->mainWindow().rootView().alert()->actionButton()->click();
        EXPECT_FALSE(vault().notice());

        awaitTask(vault().sync());
        EXPECT_EQ(vault().item(mail.id)->name, c.kept ? QString::fromLatin1(c.name) : before);
        EXPECT_TRUE(storage->load()->heldWrites.isEmpty());
        const std::unique_ptr<VaultClient> other = unlockedEngine(secondDeviceStorage());
        ASSERT_TRUE(other->item(mail.id));
        EXPECT_EQ(other->item(mail.id)->name, vault().item(mail.id)->name);
        mail = *vault().item(mail.id);
        activateMain();
    }
}
