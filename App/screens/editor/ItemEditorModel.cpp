/*
 * Holds the editor's draft and carries it from the sections to the engine. Setters go through
 * edit(), which changes the draft and emits draftChanged, on which the sections reread it. save()
 * tidies a copy, freezes the draft by setting m_saving and starts store(), which awaits the engine
 * and then reports either an error or the finished save. As the sheet may disappear during that
 * wait, the code after it checks what still exists before using it.
 */
#include "App/screens/editor/ItemEditorModel.h"

#include "App/model/AppModel.h"
#include "App/model/Operation.h"
#include "App/model/ToastCenter.h"
#include "App/model/VaultDisplayName.h"
#include "App/screens/editor/ItemDraftTidy.h"

namespace quiventra {

namespace {

// The save runs to its end in the engine even if the sheet goes meanwhile: its toast still shows, and
// a failure that comes once `editor` is gone is told and kept by the engine, not dropped.
QCoro::Task<SaveOutcome> saveAndTell(QPointer<AppModel> app, QPointer<const ItemEditorModel> editor,
                                     bool isNew, VaultItem item) {
    // Held as a QPointer because the client may be gone when the coroutine resumes.
    const QPointer<VaultClient> vault = &app->vault();
    // Passed without a move: the catch block still needs the item if the save fails.
    QCoro::Task<SaveOutcome> saving = vault->saveItem(item);
    try {
        const SaveOutcome outcome = co_await saving;
        if (app && !outcome.conflict)
            app->toasts().show(isNew ? QStringLiteral("Item added") : QStringLiteral("Changes saved"),
                               QStringLiteral("checkmark.circle.fill"));
        co_return outcome;
    } catch (const std::exception& failure) {
        // An editor whose sheet is open shows the error itself; the engine takes over the edit
        // only when the editor is gone or its sheet has closed.
        if (vault && (!editor || editor->isSheetClosed()))
            vault->keepUnsavedEdit(std::move(item), failure);
        // Rethrown in either case, so that store() receives the failure as its result.
        throw;
    }
}

} // namespace

ItemEditorModel::ItemEditorModel(AppModel& app, const EditorRequest& request, SavedHandler onSaved,
                                 QObject* parent)
    : QObject(parent), m_app(app), m_isNew(request.isNew), m_onSaved(std::move(onSaved)),
      m_draft(request.item) {
    m_draft.ensureTypeData();
    // Lets the quit guard ask whether a save is running at the moment of a quit, instead of being
    // told about each change.
    m_app.quitGuard().addHold(this, [this] { return m_saving; });
}

void ItemEditorModel::setShowPassword(bool shown) {
    if (m_showPassword == shown)
        return;
    m_showPassword = shown;
    emit revealChanged();
}

// Shares revealChanged with setShowPassword(), so a listener has to read both flags to learn which
// one changed.
void ItemEditorModel::setShowCardSecrets(bool shown) {
    if (m_showCardSecrets == shown)
        return;
    m_showCardSecrets = shown;
    emit revealChanged();
}

void ItemEditorModel::setShowGenerator(bool shown) {
    if (m_showGenerator == shown)
        return;
    m_showGenerator = shown;
    emit showGeneratorChanged();
}

QString ItemEditorModel::title() const {
    return (m_isNew ? QStringLiteral("New ") : QStringLiteral("Edit ")) + typeWord(m_draft.type);
}

QString ItemEditorModel::typeWord(const ItemType& type) {
    return type.displayName();
}

int ItemEditorModel::notesMinimumHeight() const {
    return m_draft.type.kind() == ItemType::note ? 160 : 90;
}

// The single gate for the draft setters in this file, which is what keeps the draft fixed during a
// save.
void ItemEditorModel::edit(const std::function<void(VaultItem&)>& change) {
    if (!isEditable()) {
        // Emitted although nothing changed: the widget already shows what the user typed, and the
        // signal makes the sections put the draft's value back.
        emit draftChanged();
        return;
    }
    // Comparing with a copy keeps a setter that writes the same value silent, which also ends the
    // echo when a refresh writes a shown value back.
    const VaultItem before = m_draft;
    change(m_draft);
    if (!(m_draft == before))
        emit draftChanged();
}

void ItemEditorModel::setName(const QString& name) {
    edit([&](VaultItem& item) { item.name = name; });
}

void ItemEditorModel::setNotes(const QString& notes) {
    edit([&](VaultItem& item) { item.notes = notes; });
}

void ItemEditorModel::setFavorite(bool favorite) {
    edit([&](VaultItem& item) { item.favorite = favorite; });
}

void ItemEditorModel::setFolderId(const std::optional<QString>& folderId) {
    edit([&](VaultItem& item) { item.folderId = folderId; });
}

void ItemEditorModel::setVaultId(const QString& vaultId) {
    if (vaultId == m_draft.vaultId)
        return;
    // Vault and folder change in one edit, so listeners get one signal and do not see the new
    // vault paired with a folder of the old one. Moving from vault A to B drops a folder of A, and
    // also a folder id the client cannot find.
    edit([&](VaultItem& item) {
        item.vaultId = vaultId;
        if (!item.folderId)
            return;
        const std::optional<VaultFolder> folder = m_app.vault().folder(item.folderId);
        if (!folder || folder->vaultId != vaultId)
            item.folderId.reset();
    });
}

// Differs from showsVaultRow() only in m_isNew, so at most one of the two is true, and with fewer
// than two vaults neither is.
bool ItemEditorModel::showsVaultPicker() const {
    return m_isNew && m_app.vault().vaults().size() >= 2;
}

bool ItemEditorModel::showsVaultRow() const {
    return !m_isNew && m_app.vault().vaults().size() >= 2;
}

QString ItemEditorModel::vaultRowValue() const {
    const std::optional<Vault> vault = m_app.vault().vault(m_draft.vaultId);
    // The draft may name a vault the client does not have; a general word then stands in for its
    // name.
    return vault ? displayName(*vault) : QStringLiteral("Vault");
}

QList<ItemEditorModel::Choice> ItemEditorModel::vaultChoices() const {
    QList<Choice> choices;
    for (const Vault& vault : m_app.vault().vaults())
        choices.append({vault.id, displayName(vault)});
    return choices;
}

QList<ItemEditorModel::Choice> ItemEditorModel::folderChoices() const {
    // The invalid QVariant marks "None"; the name section turns it back into an absent folder id.
    QList<Choice> choices{{QVariant(), QStringLiteral("None")}};
    for (const VaultFolder& folder : m_app.vault().folders())
        if (folder.vaultId == m_draft.vaultId)
            choices.append({folder.id, folder.name});
    return choices;
}

void ItemEditorModel::save() {
    if (m_saving)
        return;
    // Clearing first means that the same refusal twice in a row still emits errorTextChanged, as
    // the text goes from set to none and back.
    setErrorText(std::nullopt);
    ItemDraftTidy::Result tidy = ItemDraftTidy::tidied(m_draft);
    if (tidy.refusal) {
        setErrorText(tidy.refusal);
        return;
    }
    // Set before the coroutine starts, so no edit can slip in between tidying and storing. A
    // refused draft never gets this far and stays editable.
    setSaving(true);
    store(std::move(tidy.item));
}

bool ItemEditorModel::quitWaitsForSave() const {
    return m_saving && m_app.quitGuard().isQuitPending();
}

QCoro::Task<> ItemEditorModel::store(VaultItem tidied) {
    // Tells after each outside call whether this object still exists, since a handler may delete
    // it.
    QPointer<ItemEditorModel> self(this);
    // Taken before the wait, because m_app is a member and cannot be reached once this object is
    // deleted.
    QuitGuard& quit = m_app.quitGuard(); // outlives the sheet
    const std::optional<OperationResult<SaveOutcome>> saved =
        co_await guarded(this, saveAndTell(&m_app, this, m_isNew, std::move(tidied)));
    // With no result there is nothing to report, and the coroutine ends without touching a member.
    if (!saved)
        co_return;
    if (!saved->succeeded()) {
        // The pending quit is dropped while m_saving is still true, so the hold stays up until the
        // quit is cancelled.
        quit.cancel(); // what was typed stays, with the error
        setErrorText(saved->errorText());
        setSaving(false);
        co_return;
    }
    quit.resume();
    if (m_onSaved)
        m_onSaved(saved->value->item);
    if (!self)
        co_return;
    // Emitted with m_saving still true, so the draft stays locked while the sheet closes. A
    // listener may delete the editor, hence the second check.
    emit finished();
    if (self)
        setSaving(false);
}

void ItemEditorModel::setSaving(bool saving) {
    if (m_saving == saving)
        return;
    m_saving = saving;
    emit savingChanged();
}

void ItemEditorModel::setErrorText(std::optional<QString> text) {
    if (m_errorText == text)
        return;
    m_errorText = std::move(text);
    emit errorTextChanged();
}

} // namespace quiventra
