/*
 * Builds the editor sheet as one column of sections around an ItemEditorModel, which holds the
 * draft and runs the save. Edits go from the sections into the model, and its signals come back to
 * refresh, which sets the buttons, the read-only state and the two sections at the end, and to
 * followGenerator, which opens or dismisses the generator. Confirming calls the model's save, and
 * its finished signal accepts the dialog. Closing passes through reject, which can refuse, and
 * hideEvent, which tells the model.
 */
#include "App/screens/editor/ItemEditorView.h"

#include "App/design/FocusOrder.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassForm.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassSheetBar.h"
#include "App/design/GlassText.h"
#include "App/design/GlassTextEditor.h"
#include "App/model/AppModel.h"
#include "App/screens/EditorFields.h"
#include "App/screens/NoticeRow.h"
#include "App/screens/SaveSheet.h"
#include "App/screens/editor/CardSection.h"
#include "App/screens/editor/CustomFieldsSection.h"
#include "App/screens/editor/EditorNameSection.h"
#include "App/screens/editor/IdentitySection.h"
#include "App/screens/editor/ItemEditorModel.h"
#include "App/screens/editor/OneTimeCodeSection.h"
#include "App/screens/editor/SignInSection.h"
#include "App/screens/editor/WebsitesSection.h"

#include <QHideEvent>

namespace quiventra {

namespace {

GlassSection* notesSection(ItemEditorModel& model) {
    auto* section = new GlassSection(QStringLiteral("Notes"));
    auto* notes = new GlassTextEditor;
    notes->setObjectName(QStringLiteral("editor.notes"));
    notes->setAccessibleName(QStringLiteral("Notes"));
    notes->setFixedEditorHeight(model.notesMinimumHeight());
    notes->setPlainText(model.draft().notes);
    section->addRow(notes);
    // Connected after the text is filled in: textChanged also fires for setPlainText, so the first
    // fill would otherwise go back to the model as an edit.
    QObject::connect(notes, &QPlainTextEdit::textChanged, &model,
                     [&model, notes] { model.setNotes(notes->toPlainText()); });
    // The editor is the context object, so this connection ends with it and the captured pointer
    // is not used afterwards.
    QObject::connect(&model, &ItemEditorModel::draftChanged, notes,
                     [&model, notes] { EditorFields::show(*notes, model.draft().notes); });
    return section;
}

// Shown while a quit waits for the save.
GlassSection* quitNoteSection() {
    auto* note = new NoticeRow(QStringLiteral("clock"), GlassToken::t2, GlassFonts::sans(TextStyle::body));
    note->setObjectName(QStringLiteral("editor.quitNote"));
    note->setText(QStringLiteral("Quiventra will quit once this item is saved."));
    auto* section = new GlassSection(QString());
    section->addRow(note);
    return section;
}

} // namespace

ItemEditorView::ItemEditorView(AppModel& model, EditorRequest request, SheetMakers::Generator makeGenerator,
                               SavedHandler onSaved, QWidget* parent)
    : QDialog(parent), m_app(model), m_model(new ItemEditorModel(model, request, std::move(onSaved), this)),
      m_makeGenerator(std::move(makeGenerator)), m_generator(model.vault()) {
    setObjectName(QStringLiteral("editor"));
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(m_model->title());
    setMinimumSize(minimumWidth, minimumHeight);
    resize(idealWidth, idealHeight);

    m_form = new GlassForm(true);
    m_nameSection = new EditorNameSection(*m_model);
    m_form->addSection(m_nameSection);
    addTypeSections(*m_form);
    m_form->addSection(notesSection(*m_model));
    m_form->addSection(new CustomFieldsSection(*m_model));
    m_quitNoteSection = quitNoteSection();
    m_form->addSection(m_quitNoteSection);
    // Sets m_errorText as well as returning the section; refresh writes to that widget, so this
    // has to come before the first refresh.
    m_errorSection = SaveSheet::errorSection(QStringLiteral("editor.error"), m_errorText);
    m_form->addSection(m_errorSection);

    m_bar = SaveSheet::fill(*this, m_model->title(), QStringLiteral("editor.save"), m_form,
                            [this] { m_model->save(); });

    connect(m_model, &ItemEditorModel::savingChanged, this, &ItemEditorView::refresh);
    connect(m_model, &ItemEditorModel::errorTextChanged, this, &ItemEditorView::refresh);
    connect(m_model, &ItemEditorModel::showGeneratorChanged, this, &ItemEditorView::followGenerator);
    connect(m_model, &ItemEditorModel::finished, this, &QDialog::accept);
    connect(&model.quitGuard(), &QuitGuard::quitPendingChanged, this, &ItemEditorView::refresh);
    // A row added or made again takes its place in the Tab order, not the last one.
    for (GlassSection* section : m_form->findChildren<GlassSection*>())
        connect(section, &GlassSection::rowsChanged, this, [this] { FocusOrder::followTree(*this); });
    FocusOrder::followTree(*this);
    // Comes last because it uses the bar, the form, the error text and both end sections made
    // above.
    refresh();
}

// A login or an identity adds three sections and a card adds one. A note or an unknown kind adds
// none and shows just the sections shared by all kinds. The kind is read once, while the sheet is
// built.
void ItemEditorView::addTypeSections(GlassForm& form) {
    switch (m_model->draft().type.kind()) {
    case ItemType::login:
        form.addSection(new SignInSection(*m_model));
        form.addSection(new WebsitesSection(*m_model));
        form.addSection(new OneTimeCodeSection(*m_model));
        break;
    case ItemType::card:
        form.addSection(new CardSection(*m_model));
        break;
    case ItemType::identity:
        for (auto group :
             {IdentitySection::Group::name, IdentitySection::Group::contact, IdentitySection::Group::address})
            form.addSection(new IdentitySection(*m_model, group));
        break;
    case ItemType::note:
    case ItemType::unknown:
        break;
    }
}

// Reads the whole state again whichever signal called it, so the order in which saving, error and
// quit signals arrive does not matter.
void ItemEditorView::refresh() {
    const bool saving = m_model->saving();
    m_bar->setCancelDisabled(saving);
    m_bar->setConfirmDisabled(saving);
    EditorFields::setEditable(*m_form, m_model->isEditable());
    const std::optional<QString>& error = m_model->errorText();
    m_errorText->setText(error.value_or(QString()));
    // At the end of the column, where the sheet's default size does not reach: brought into view.
    reveal(m_quitNoteSection, m_model->quitWaitsForSave());
    reveal(m_errorSection, error.has_value());
}

// Scrolls only on the change from hidden to shown: a second refresh with the same error finds the
// section already shown and leaves the scroll position alone. The state has to be read before
// setVisible changes it. isHidden tells about the section itself, whether or not the sheet is on
// screen.
void ItemEditorView::reveal(GlassSection* section, bool shown) {
    const bool appears = shown && section->isHidden();
    section->setVisible(shown);
    if (appears)
        m_form->ensureVisible(section);
}

// A sheet already hidden is not rejected a second time. While a save runs, an unlocked vault keeps
// the sheet open; once the vault is in another state the same call goes through.
void ItemEditorView::reject() {
    if (!isVisible() || (m_model->saving() && m_app.vault().state() == VaultClient::State::unlocked))
        return;
    QDialog::reject();
}

// A spontaneous event comes from the window system, as when the window is minimized; the sheet is
// then still open and the model is not told.
void ItemEditorView::hideEvent(QHideEvent* event) {
    if (!event->spontaneous())
        m_model->sheetClosed();
    QDialog::hideEvent(event);
}

// Makes the generator sheet match the model's flag. A sheet that is already open is kept, so a
// repeated signal does not stack a second one.
void ItemEditorView::followGenerator() {
    if (!m_model->showGenerator()) {
        m_generator.dismiss();
        return;
    }
    if (m_generator.get())
        return;
    // The first callback takes the chosen password, which clears the flag and leads back here to
    // dismiss the sheet. The second clears the flag without touching the draft.
    m_generator.present(
        m_makeGenerator([this](const QString& generated) { m_model->useGeneratedPassword(generated); }, this),
        [this] { m_model->setShowGenerator(false); });
}

void ItemEditorView::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_nameSection->nameField()->setFocus();
}

} // namespace quiventra
