/*
 * Puts the item editor and the generator into chosen states and saves a dark and a light picture
 * of each. The states are set through the models or a scripted server reply, not through clicks,
 * and shoot does the sizing and saving. The checks cover the directory and the written files; how
 * a sheet looks is left to whoever opens the pictures.
 */
#include "tests/screens/editor/EditorFixture.h"

#include "App/screens/generator/GeneratorView.h"
#include "QuiventraKit/tools/PasswordGenerator.h"

#include <QDir>

using namespace quiventra;
using namespace quiventra::test;

namespace {

// Renders of the editor for every kind of item and of the generator in both modes, in both schemes,
// tall enough to show the whole form: <build>/screens/editor-*.png and generator-*.png.
class EditorGallery : public EditorTest {
protected:
    // Keeps the sheet's width and sets the height the caller found for the form. The ASSERT leaves
    // this function alone, so the test goes on to its next picture.
    void shoot(QWidget& sheet, const QString& name, int height) {
        const QString directory = QStringLiteral(QUIVENTRA_BINARY_DIR "/screens");
        ASSERT_TRUE(QDir().mkpath(directory));
        sheet.resize(sheet.width(), height);
        for (ColorScheme scheme : {ColorScheme::dark, ColorScheme::light}) {
            const QImage image = Gallery::render(sheet, scheme);
            const QString suffix = scheme == ColorScheme::dark ? "-dark.png" : "-light.png";
            EXPECT_TRUE(image.save(QDir(directory).filePath(name + suffix)));
        }
    }
};

} // namespace

TEST_F(EditorGallery, EveryKindOfItem) {
    awaitTask(vault().createVault("Team"));
    VaultFolder work("Work", VaultID::newID());
    // Stored before the login refers to it, so the editor can find the folder by its id.
    awaitTask(vault().saveFolder(work));

    VaultItem login = newItem(ItemType::login, "GitHub");
    // The empty second website gives the picture a row that is not filled in.
    login.login =
        LoginData("ann@example.com", "c0rrect-Horse!", {"https://github.com", ""}, "JBSWY3DPEHPK3PXP");
    login.fields = {CustomField("Recovery email", "ann.backup@example.com", false),
                    CustomField("PIN", "4321", true)};
    login.folderId = work.id;
    login.favorite = true;

    VaultItem note = newItem(ItemType::note, "Wi-Fi at home");
    note.notes = "Network: Harbour\nPassword on the router's label.";

    VaultItem card = newItem(ItemType::card, "Travel card");
    card.card->cardholderName = "Ann Lee";
    card.card->brand = "Visa";
    card.card->number = "4111 1111 1111 1111";
    card.card->expMonth = "09";
    card.card->expYear = "2029";
    card.card->code = "123";

    VaultItem identity = newItem(ItemType::identity, "Ann Lee");
    identity.identity->firstName = "Ann";
    identity.identity->lastName = "Lee";
    identity.identity->email = "ann@example.com";
    identity.identity->city = "Lisbon";

    // A kind the client does not know, so the editor has no login, card or identity part to show.
    VaultItem other = newItem(ItemType(QStringLiteral("passkey")), "Passkey");

    struct Shot {
        VaultItem item;
        bool isNew;
        QString name;
        int height;
    };
    for (const Shot& shot :
         {Shot{login, true, "editor-login", 1340}, Shot{note, false, "editor-note", 720},
          Shot{card, false, "editor-card", 900}, Shot{identity, true, "editor-identity", 1300},
          Shot{other, false, "editor-other", 640}}) {
        // The items are not stored first, not even those opened as existing ones; the editor works
        // on the item it is given.
        QPointer<ItemEditorView> editor = open(shot.item, shot.isNew);
        if (shot.name == "editor-login")
            editor->model().setShowPassword(true);
        shoot(*editor, shot.name, shot.height);
        // Closes this editor before the next one is presented through the same slot.
        editor->reject();
    }
}

TEST_F(EditorGallery, TheEditorsErrorRow) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::note), true);
    // The note has no name, so the save is refused and the error row appears without a wait.
    editor->model().save();
    shoot(*editor, "editor-error", 640);
}

TEST_F(EditorGallery, TheNoteOfAQuitWaitingForTheSave) {
    QPointer<ItemEditorView> editor = open(newItem(ItemType::note, "Locker"), true);
    // Scripted before the save starts. The delay of 300 ms keeps the save running while the quit
    // is requested and the pictures are taken.
    server.scriptReply(
        R"({"method": "PUT", "pathPrefix": "/api/v1/items/", "mode": "handle", "delayMs": 300})");
    editor->model().save();
    app->quitGuard().requestQuit();
    shoot(*editor, "editor-quit-waiting", 640);
}

TEST_F(EditorGallery, TheGeneratorInBothModes) {
    auto* view = new GeneratorView(
        *app, [](const QString&) {}, &window);
    view->open();
    shoot(*view, "generator-password", 730);
    view->model().setMode(GeneratorModel::Mode::passphrase);
    shoot(*view, "generator-passphrase", 700);
    // The last argument replaces the way passphrases are made. It passes on an empty word list, so
    // the sheet shows its state without words.
    auto* failing = new GeneratorView(*app, {}, &window, [](const PassphraseOptions& options) {
        return PasswordGenerator::generatePassphrase(options, {});
    });
    failing->open();
    failing->model().setMode(GeneratorModel::Mode::passphrase);
    shoot(*failing, "generator-no-wordlist", 700);
}
