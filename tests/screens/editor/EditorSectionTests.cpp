/*
 * Checks the editor's sections one by one: websites, password and generator, setup key, card,
 * identity and custom fields, and finally the keyboard focus. The tests act on widgets found by
 * object name, label or position, and compare them with the model's draft while editing and with
 * `saved` after a save. Some rows replace their inner widget when revealed or toggled, so pointers
 * to it have to be fetched again after such a step. Documents written by another client enter
 * through the server and a sync, which lets the tests follow keys and types this client does not
 * know through an edit.
 */
#include "tests/design/TabWalk.h"
#include "tests/screens/editor/EditorFixture.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassSectionLabel.h"
#include "App/design/GlassToggle.h"
#include "App/design/StrengthMeter.h"
#include "App/screens/EditorRow.h"
#include "App/screens/editor/CustomFieldBlock.h"
#include "App/screens/editor/CustomFieldsSection.h"
#include "App/screens/editor/SecretEditorRow.h"
#include "App/screens/generator/GeneratorView.h"
#include "QuiventraKit/tools/PasswordGenerator.h"

#include <QAbstractButton>
#include <gmock/gmock.h>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// Adds checks on how a field presents its text, and a way to bring in documents that another
// client wrote.
class EditorSections : public EditorTest {
protected:
    // The button beside a field in its row (the eye, or a website's remove button).
    static QAbstractButton* buttonBeside(QWidget* field) {
        // The empty name matches any button, and the search stops at the row's direct children, so
        // buttons nested deeper are not picked up. The first match is returned, or null if there
        // is none.
        return field->parentWidget()->findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    }
    // Only a single-line field can be masked. For another kind of widget, such as the multi-line
    // editor, the cast gives null and the answer is false.
    static bool masked(QWidget* field) {
        auto* line = qobject_cast<QLineEdit*>(field);
        return line && line->echoMode() == QLineEdit::Password;
    }
    // Compares the font family alone, so a difference in size or weight does not matter.
    static bool inMono(QWidget* field) {
        return field->font().family() == GlassFonts::mono(TextStyle::body).family();
    }

    // An item with keys this client does not know at every level, stored on the server by another
    // client and synced here.
    VaultItem foreignItem(const QByteArray& document) {
        // The item is built from raw JSON rather than through setters, because the setters have no
        // way to express keys this client does not know.
        const VaultItem item = VaultItem::fromPlaintext(VaultID::newID(), std::nullopt, document);
        insertItem(item);
        awaitTask(vault().sync());
        // Returns the engine's copy after the sync, the state an editor would really open, and not
        // the local object that was uploaded.
        return *engineItem(item.id);
    }
};

} // namespace

TEST_F(EditorSections, WebsitesAreAddedRemovedAndRenumberedAndEmptyOnesAreNotSaved) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::login, "Site"), true);
    EXPECT_FALSE(editor->findChild<GlassField*>("editor.uri.0"));
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(button(editor, "editor.addUri"), Qt::LeftButton);
    // Each click adds a row at the end and moves the focus into it, so after three clicks the
    // focus is in row 2, counted from 0.
    EXPECT_EQ(editor->focusWidget(), field(editor, "editor.uri.2"));
    type(field(editor, "editor.uri.0"), "a.example");
    type(field(editor, "editor.uri.1"), "b.example");
    type(field(editor, "editor.uri.2"), "c.example");
    QAbstractButton* remove = buttonBeside(field(editor, "editor.uri.0"));
    EXPECT_EQ(remove->accessibleName(), "Remove website");
    // The numbers in the object names follow the position. With a, b and c, removing row 0 leaves
    // b as `editor.uri.0` and c as `editor.uri.1`, and a row 2 no longer exists.
    QTest::mouseClick(remove, Qt::LeftButton);
    EXPECT_EQ(field(editor, "editor.uri.0")->text(), "b.example");
    EXPECT_EQ(field(editor, "editor.uri.1")->text(), "c.example");
    EXPECT_FALSE(editor->findChild<GlassField*>("editor.uri.2"));

    QTest::mouseClick(button(editor, "editor.addUri"), Qt::LeftButton);
    QTest::mouseClick(button(editor, "editor.addUri"), Qt::LeftButton);
    // Row 2 is left empty and row 3 gets only white space. Both count in the draft, making four,
    // and both are dropped on saving.
    type(field(editor, "editor.uri.3"), " \t ");
    EXPECT_EQ(editor->model().draft().login->uris.size(), 4); // kept while editing
    save(editor);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].login->uris, (QStringList{"b.example", "c.example"}));
}

TEST_F(EditorSections, ThePasswordShowsItsStrengthFromTheFirstCharacterAndItsEyeRevealsIt) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::login, "Site"), true);
    auto* meter = editor->findChild<StrengthMeter*>();
    ASSERT_TRUE(meter);
    EXPECT_FALSE(meter->isVisibleTo(editor));
    GlassField* password = field(editor, "editor.password");
    EXPECT_TRUE(masked(password));
    type(password, "a");
    EXPECT_TRUE(meter->isVisibleTo(editor));
    // The expected score comes from the estimator itself, so the test checks the link between
    // field and meter and stays valid if the scoring changes.
    EXPECT_EQ(meter->score(), PasswordGenerator::estimateStrength(u"a").score);
    EXPECT_EQ(meter->accessibleName(), "Strength: " + PasswordGenerator::estimateStrength(u"a").label);
    // `keyClicks` adds to the "a" already there, which is why the next line estimates the joined
    // string.
    QTest::keyClicks(password, "Xy9!kQ2#vL");
    EXPECT_EQ(meter->score(), PasswordGenerator::estimateStrength(u"aXy9!kQ2#vL").score);
    // An empty password has no strength to show, so the meter disappears again.
    type(password, "");
    EXPECT_FALSE(meter->isVisibleTo(editor));

    type(password, "hunter2");
    auto* eye = static_cast<GlassIconButton*>(buttonBeside(password));
    EXPECT_EQ(eye->accessibleName(), "Show password");
    EXPECT_EQ(eye->systemImage(), "eye");
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_FALSE(masked(password));
    // Revealing also switches to the fixed-width font, and the text must come through the change
    // unaltered.
    EXPECT_TRUE(inMono(password));
    EXPECT_EQ(password->text(), "hunter2");
    EXPECT_EQ(eye->accessibleName(), "Hide password");
    EXPECT_EQ(eye->systemImage(), "eye.slash");
}

TEST_F(EditorSections, AGeneratedPasswordIsTakenRevealedAndTheGeneratorCloses) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::login, "Site"), true);
    type(field(editor, "editor.password"), "old");
    QTest::mouseClick(button(editor, "editor.generate"), Qt::LeftButton);
    QPointer<GeneratorView> generator = qobject_cast<GeneratorView*>(editor->generator());
    ASSERT_TRUE(generator);
    EXPECT_TRUE(generator->isVisible());
    EXPECT_EQ(generator->windowTitle(), "Generator");
    // The offered password is read before the button is clicked, because the generator and its
    // model are gone afterwards.
    const QString offered = generator->model().generated();
    EXPECT_EQ(offered.size(), 20);
    QTest::mouseClick(button(generator, "generator.use"), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] { return !generator; }));
    // Comparing inside `EXPECT_TRUE` keeps the two passwords out of the failure message, which
    // `EXPECT_EQ` would print.
    EXPECT_TRUE(editor->model().draft().login->password == offered);
    EXPECT_TRUE(field(editor, "editor.password")->text() == offered);
    // The field was masked before, so taking a generated password must reveal it without a click
    // on the eye.
    EXPECT_FALSE(masked(field(editor, "editor.password")));

    // Cancel leaves the draft as it was.
    QTest::mouseClick(button(editor, "editor.generate"), Qt::LeftButton);
    // The earlier pointer became null when the first generator closed, so the new one has to be
    // fetched from the editor.
    generator = qobject_cast<GeneratorView*>(editor->generator());
    QTest::mouseClick(generator->findChild<GlassSheetBar*>()->cancelButton(), Qt::LeftButton);
    EXPECT_TRUE(eventually([&] { return !generator; }));
    // The model's flag must be reset along with the window, or model and view would disagree about
    // whether a generator is open.
    EXPECT_FALSE(editor->model().showGenerator());
    EXPECT_TRUE(editor->model().draft().login->password == offered);

    // A lock closes both sheets.
    QTest::mouseClick(button(editor, "editor.generate"), Qt::LeftButton);
    generator = qobject_cast<GeneratorView*>(editor->generator());
    app->lock();
    // Both pointers must become null, so the lock has to destroy the generator and the editor
    // below it, not just hide them.
    EXPECT_TRUE(eventually([&] { return !generator && !editor; }));
}

TEST_F(EditorSections, TheSetupKeyIsMaskedInOneLineAndRevealedOverUpToThree) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::login, "Site"), true);
    auto* row = editor->findChild<SecretEditorRow*>();
    ASSERT_TRUE(row);
    EXPECT_TRUE(masked(field(editor, "editor.totp")));
    EXPECT_EQ(field(editor, "editor.totp")->placeholderText(), "Authenticator key or otpauth:// link");
    EXPECT_EQ(row->eyeButton()->accessibleName(), "Show setup key");
    type(field(editor, "editor.totp"), "otpauth://totp/Site?secret=JBFHX9CSUMMI2IFV&issuer=Site");
    QTest::mouseClick(row->eyeButton(), Qt::LeftButton);
    // Revealing swaps the single-line field for a multi-line editor under the same object name.
    // Looking it up by type tells the two apart, and the old kind must no longer be found.
    auto* revealed = find<GlassTextEditor>(editor, "editor.totp");
    ASSERT_TRUE(revealed);
    EXPECT_FALSE(editor->findChild<GlassField*>("editor.totp"));
    EXPECT_EQ(row->eyeButton()->accessibleName(), "Hide setup key");
    EXPECT_TRUE(inMono(revealed));
    EXPECT_EQ(revealed->toPlainText(), "otpauth://totp/Site?secret=JBFHX9CSUMMI2IFV&issuer=Site");
    EXPECT_EQ(revealed->lineLimits(), std::make_pair(1, 3));
    // Works out the expected height: the lines times the font's line spacing, plus padding above
    // and below, rounded up to whole pixels. With a spacing of 17.5 and a padding of 6, three
    // lines would give 52.5 + 12 = 64.5, so 65.
    const auto linesHigh = [&](int lines) {
        return int(std::ceil(lines * QFontMetricsF(revealed->font()).lineSpacing() +
                             2 * GlassTextEditor::verticalPadding));
    };
    type(revealed, "x");
    EXPECT_EQ(revealed->minimumHeight(), linesHigh(1));
    QTest::keyClick(revealed, Qt::Key_Return); // a line break, never a save
    // Together with the "x" line this makes five lines of text and an empty last one, well past
    // the limit of three, so the height check below tests the cap.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClicks(revealed, "line");
        QTest::keyClick(revealed, Qt::Key_Return);
    }
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(revealed->minimumHeight(), linesHigh(3)); // never taller than three lines
    EXPECT_EQ(editor->model().draft().login->totp, "x\nline\nline\nline\nline\n");

    // Emptied, the key is gone from the draft.
    type(revealed, "");
    // The optional must hold no value at all, which is different from holding an empty string.
    EXPECT_FALSE(editor->model().draft().login->totp);
}

TEST_F(EditorSections, CardListsKeepAStoredBrandAndMonthAndOneEyeShowsNumberAndCode) {
    QPointer<ItemEditorView> fresh = open(newItem(ItemType::card), true);
    EXPECT_EQ(picker(fresh, "Brand")->selectedTitle(), "Not set");
    EXPECT_EQ(picker(fresh, "Expiry month")->selectedTitle(), "Not set");
    fresh->reject();

    VaultItem card = newItem(ItemType::card, "Travel card");
    card.card->brand = "Amex";
    // "3" is deliberately not one of the list's own month values, which have two digits, so it has
    // to be offered as an extra choice.
    card.card->expMonth = "3";
    card.card->number = "4111 1111 1111 1111";
    card.card->code = "123";
    card.card->expYear = "2031";
    QPointer<ItemEditorView> editor = open(stored(card), false);
    GlassPicker* brand = picker(editor, "Brand");
    GlassPicker* month = picker(editor, "Expiry month");
    EXPECT_EQ(titles(brand), (QStringList{"Not set", "Visa", "Mastercard", "American Express", "Discover",
                                          "Diners Club", "JCB", "Maestro", "UnionPay", "Other", "Amex"}));
    EXPECT_EQ(brand->selectedTitle(), "Amex");
    // "Not set", twelve months and the stored "3" make 14. Once "03" is chosen the extra entry has
    // no use and 13 remain.
    EXPECT_EQ(titles(month).size(), 14);
    EXPECT_EQ(month->selectedTitle(), "3");

    GlassField* number = field(editor, "editor.cardNumber");
    // Here the object name belongs to the row and not to the field, so the field is reached
    // through the row's content.
    auto* codeRow = find<EditorRow>(editor, "editor.cardCode");
    auto* code = static_cast<GlassField*>(codeRow->content());
    EXPECT_TRUE(masked(number));
    EXPECT_TRUE(masked(code));
    EXPECT_EQ(code->text(), "123");
    auto* eye = static_cast<GlassIconButton*>(buttonBeside(number));
    EXPECT_EQ(eye->accessibleName(), "Show card number");
    // The eye sits beside the number but controls the code as well, so both fields are checked
    // after each click.
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_FALSE(masked(number));
    EXPECT_FALSE(masked(code));
    EXPECT_TRUE(inMono(number) && inMono(code));
    EXPECT_EQ(eye->accessibleName(), "Hide card number");
    QTest::mouseClick(eye, Qt::LeftButton);
    EXPECT_TRUE(masked(number) && masked(code));

    choose(month, "03");
    EXPECT_EQ(editor->model().draft().card->expMonth, "03");
    EXPECT_EQ(titles(month).size(), 13); // the extra choice is gone
    type(field(editor, "editor.cardYear"), "twenty");
    save(editor);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].card->brand, "Amex"); // untouched, saved as it was
    EXPECT_EQ(saved[0].card->expMonth, "03");
    EXPECT_EQ(saved[0].card->expYear, "twenty"); // free text
    EXPECT_EQ(saved[0].card->number, "4111 1111 1111 1111");

    QPointer<ItemEditorView> again = open(saved[0], false);
    choose(picker(again, "Brand"), "Not set");
    // "Not set" is a label only; the draft receives an empty string.
    EXPECT_EQ(again->model().draft().card->brand, "");
}

TEST_F(EditorSections, IdentityFieldsAndUnknownKeysOfEveryDocumentSurviveAnEdit) {
    // Unknown keys are placed at three levels: "color" on the item, "nickname" in the identity and
    // "scope" in a custom field. "ann@" is an incomplete address that must be shown as it is.
    const VaultItem person = foreignItem(R"({"type": "identity", "name": "Ann", "color": "teal",
        "identity": {"title": "Dr", "lastName": "Lee", "email": "ann@", "nickname": "Annie"},
        "fields": [{"name": "Badge", "value": "42", "type": "text", "scope": "work"}]})");
    QPointer<ItemEditorView> editor = open(person, false);
    QStringList sections;
    for (GlassSectionLabel* label : editor->findChildren<GlassSectionLabel*>())
        sections.append(label->text());
    EXPECT_EQ(sections, (QStringList{"Name", "Contact", "Address", "Notes", "Custom Fields"}));
    QStringList labels;
    // The search also returns rows that are hidden, so only those visible in the editor are
    // compared with the expected order.
    for (EditorRow* row : editor->findChildren<EditorRow*>())
        if (row->isVisibleTo(editor))
            labels.append(row->label());
    EXPECT_EQ(labels,
              (QStringList{"Name", "Title", "First name", "Last name", "Company", "Email", "Phone", "Address",
                           "Address line 2", "City", "State / province", "Postal code", "Country"}));
    EXPECT_EQ(field(editor, "editor.identityEmail")->text(), "ann@");
    type(field(editor, "editor.firstName"), "Ann");
    type(field(editor, "editor.identityEmail"), "ann at example");
    // This reference points into the editor's draft, so it may be used only before the save, which
    // can destroy the editor.
    const IdentityData& draft = *editor->model().draft().identity;
    EXPECT_EQ(draft.title, "Dr");
    EXPECT_EQ(draft.lastName, "Lee");
    save(editor);

    // Covers the login document in the same way, with "pinned" as a boolean on the item and
    // "autofill" inside the login part.
    const VaultItem login = foreignItem(R"({"type": "login", "name": "Mail", "pinned": true,
        "login": {"username": "ann", "password": "pw", "uris": ["a.example"], "autofill": "never"}})");
    QPointer<ItemEditorView> loginEditor = open(login, false);
    type(field(loginEditor, "editor.username"), "ann2");
    save(loginEditor);

    // Another device reads what the edits stored.
    auto second = unlockedEngine(secondDeviceStorage());
    const VaultItem personThere = *second->item(person.id);
    EXPECT_EQ(personThere.identity->firstName, "Ann");
    EXPECT_EQ(personThere.identity->email, "ann at example");
    EXPECT_EQ(personThere.identity->lastName, "Lee");
    EXPECT_EQ(personThere.extras.stringValue("color"), "teal");
    EXPECT_EQ(personThere.identity->extras.stringValue("nickname"), "Annie");
    ASSERT_EQ(personThere.fields.size(), 1);
    EXPECT_EQ(personThere.fields[0].extras.stringValue("scope"), "work");
    const VaultItem loginThere = *second->item(login.id);
    EXPECT_EQ(loginThere.login->username, "ann2");
    EXPECT_EQ(loginThere.extras.boolValue("pinned"), true);
    EXPECT_EQ(loginThere.login->extras.stringValue("autofill"), "never");
}

TEST_F(EditorSections, CustomFieldsAreAddedRemovedAndKeepTheirTypeAndRevealState) {
    const VaultItem note = foreignItem(R"({"type": "note", "name": "Door codes", "fields": [
        {"name": "Front", "value": "1111", "type": "text"},
        {"name": "Back", "value": "2222", "type": "hidden"},
        {"name": "Garage", "value": "3333", "type": "secret"}]})");
    QPointer<ItemEditorView> editor = open(note, false);
    auto* section = editor->findChild<CustomFieldsSection*>();
    ASSERT_EQ(section->blocks().size(), 3);
    // These pointers are kept across the removal below to show that the remaining blocks are the
    // same objects and were not rebuilt.
    CustomFieldBlock* back = section->blocks()[1];
    CustomFieldBlock* garage = section->blocks()[2];
    auto* secret = qobject_cast<SecretEditorRow*>(back->valueWidget());
    ASSERT_TRUE(secret);
    EXPECT_TRUE(masked(secret->field()));
    EXPECT_EQ(secret->eyeButton()->accessibleName(), "Show field value");
    EXPECT_TRUE(secret->field()->objectName().isEmpty()); // no identifier
    QTest::mouseClick(secret->eyeButton(), Qt::LeftButton);
    EXPECT_TRUE(secret->isRevealed());
    // A revealed hidden value stays inside its secret row with the eye button. Only a value with a
    // plain type uses the multi-line editor directly.
    EXPECT_TRUE(qobject_cast<GlassTextEditor*>(back->valueWidget()) == nullptr);
    EXPECT_FALSE(garage->hideToggle()->isChecked()); // another client's type reads as plain
    EXPECT_TRUE(qobject_cast<GlassTextEditor*>(garage->valueWidget()));

    // Removing "Front" moves "Back" to index 0 and "Garage" to index 1, the positions used from
    // here on.
    QTest::mouseClick(section->blocks()[0]->removeButton(), Qt::LeftButton);
    ASSERT_EQ(section->blocks().size(), 2);
    EXPECT_EQ(section->blocks()[0], back); // the same block, still revealed
    EXPECT_TRUE(secret->isRevealed());

    // Hiding a plain value masks it at once; the text stays.
    type(static_cast<QPlainTextEdit*>(garage->valueWidget()), "4444");
    garage->hideToggle()->click();
    // The toggle replaces the value widget, so it has to be read again. The text carries over, but
    // the new row starts masked.
    auto* nowSecret = qobject_cast<SecretEditorRow*>(garage->valueWidget());
    ASSERT_TRUE(nowSecret);
    EXPECT_FALSE(nowSecret->isRevealed());
    EXPECT_EQ(nowSecret->text(), "4444");
    garage->hideToggle()->click();
    // Switching the toggle on and off again leaves "text", not the original "secret": once it is
    // used, the other client's type is given up.
    EXPECT_EQ(editor->model().draft().fields[1].type, "text");

    QTest::mouseClick(button(editor, "editor.addField"), Qt::LeftButton);
    QTest::mouseClick(button(editor, "editor.addField"), Qt::LeftButton);
    // Two blocks remained and two were added, making four. The save then drops the two that have
    // neither name nor value.
    EXPECT_EQ(section->blocks().size(), 4);
    save(editor);
    ASSERT_EQ(saved.size(), 1);
    ASSERT_EQ(saved[0].fields.size(), 2); // the untouched new ones are not stored
    EXPECT_EQ(saved[0].fields[0].name, "Back");
    EXPECT_EQ(saved[0].fields[0].type, "hidden");
    EXPECT_EQ(saved[0].fields[1].value, "4444");
    EXPECT_EQ(saved[0].fields[1].type, "text");
}

TEST_F(EditorSections, AFieldOfAnotherClientsTypeIsSavedWithItWhenItsToggleIsLeftAlone) {
    const VaultItem note = foreignItem(R"({"type": "note", "name": "Codes", "fields": [
        {"name": "Garage", "value": "3333", "type": "secret"}]})");
    QPointer<ItemEditorView> editor = open(note, false);
    // The counterpart to the toggling above: only the value changes here, so the unknown type
    // "secret" must be written back as it came.
    type(static_cast<QPlainTextEdit*>(editor->findChild<CustomFieldBlock*>()->valueWidget()), "5555");
    save(editor);
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].fields[0].type, "secret");
    EXPECT_EQ(saved[0].fields[0].value, "5555");
}

TEST_F(EditorSections, EveryTabStopOfTheEditorShowsWhereTheFocusIs) {
    VaultItem login = newItem(ItemType::login, "GitHub");
    // A stored website gives the form a filled website row, so the walk passes through more than
    // the empty form.
    login.login->uris = {"https://github.com"};
    QPointer<ItemEditorView> editor = open(stored(login), false);
    editor->activateWindow();
    // Keyboard focus needs an active window, so the walk may start only once the window system has
    // activated this one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    const TabWalk walk(*editor);
    EXPECT_THAT(walk.unseen(), ::testing::IsEmpty());
    // Without this check a walk that visited nothing would also report no unseen stops. Finding
    // the save button shows that it really got through the form.
    EXPECT_GE(walk.indexOf(editor->findChild<QWidget*>("editor.save")), 0);
}
