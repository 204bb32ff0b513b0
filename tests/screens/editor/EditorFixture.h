#pragma once

#include "tests/appmodel/AppModelFixture.h"
#include "tests/design/GlassTestSupport.h"

#include "App/design/GlassButton.h"
#include "App/design/GlassField.h"
#include "App/design/GlassPicker.h"
#include "App/design/GlassSheetBar.h"
#include "App/design/GlassText.h"
#include "App/design/GlassTextEditor.h"
#include "App/desktop/ScreenSheets.h"
#include "App/screens/SheetSlot.h"
#include "App/screens/editor/ItemEditorModel.h"
#include "App/screens/editor/ItemEditorView.h"
#include "QuiventraKit/model/VaultID.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace quiventra::test {

// The item editor over an unlocked vault on the local server, opened from a window of its own as the
// main window opens it, with what the tests look at and press.
class EditorTest : public AppModelTest {
protected:
    QWidget window;
    std::optional<SheetSlot<QDialog>> sheet; // presents the editors, as the main view does
    QList<VaultItem> saved;                  // what onSaved was given

    void SetUp() override {
        AppModelTest::SetUp();
        unlockApp();
        window.resize(900, 720);
        window.show();
    }

    void TearDown() override {
        // A save still under way ends before the server goes.
        for (QPointer<ItemEditorView> editor : window.findChildren<ItemEditorView*>())
            EXPECT_TRUE(eventually([&] { return !editor || !editor->model().saving(); })); // or it closed
        AppModelTest::TearDown();
    }

    VaultItem newItem(ItemType type, const QString& name = {}) const {
        return VaultItem(type, name, VaultID::newID(), now);
    }

    QPointer<ItemEditorView> open(const VaultItem& item, bool isNew) {
        auto* editor = new ItemEditorView(
            *app, EditorRequest::make(item, isNew), generatorMaker(*app),
            [this](const VaultItem& stored) { saved.append(stored); }, &window);
        if (!sheet)
            sheet.emplace(vault());
        sheet->present(editor);
        return editor;
    }

    // An item stored through the engine, as the editor finds it.
    VaultItem stored(VaultItem item) { return awaitTask(vault().saveItem(std::move(item))).item; }

    template <typename T> static T* find(QWidget* editor, const QString& name) {
        T* found = editor->findChild<T*>(name);
        EXPECT_TRUE(found) << name.toStdString();
        return found;
    }
    static GlassField* field(QWidget* editor, const QString& name) { return find<GlassField>(editor, name); }
    static GlassButton* button(QWidget* editor, const QString& name) {
        return find<GlassButton>(editor, name);
    }

    // Types into a field as a user does: focus, select what is there, type.
    template <typename Field> static void type(Field* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    // The error row's text; empty while it is hidden.
    static QString errorShown(ItemEditorView* editor) {
        auto* text = editor->findChild<GlassText*>("editor.error");
        return text && text->isVisibleTo(editor) ? text->text() : QString();
    }

    // Presses Save and lets the save end.
    void save(QPointer<ItemEditorView> editor) {
        QTest::mouseClick(button(editor, "editor.save"), Qt::LeftButton);
        if (editor)
            ASSERT_TRUE(eventually([&] { return !editor || !editor->model().saving(); }));
    }

    // The picker with this title, found among the editor's pickers.
    static GlassPicker* picker(QWidget* editor, const QString& title) {
        for (GlassPicker* found : editor->findChildren<GlassPicker*>())
            if (found->title() == title)
                return found;
        ADD_FAILURE() << "no picker " << title.toStdString();
        return nullptr;
    }
    static QStringList titles(const GlassPicker* picker) {
        QStringList result;
        for (const GlassPicker::Option& option : picker->options())
            result.append(option.title);
        return result;
    }
    // Chooses the option with this title from the picker's list, as a click on it does.
    static void choose(GlassPicker* picker, const QString& title) {
        for (QAction* action : picker->menu()->actions())
            if (action->text() == title) {
                action->trigger();
                return;
            }
        ADD_FAILURE() << "no option " << title.toStdString();
    }

    std::optional<VaultItem> engineItem(const QString& id) const { return vault().item(id); }
};

} // namespace quiventra::test
