#pragma once

#include "App/model/EditorRequest.h"
#include "QuiventraKit/tools/PasswordStrength.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <functional>
#include <optional>

namespace quiventra {

class AppModel;

// The rules of the item editor, apart from its pixels: the draft (a private copy of the request's item,
// with the part of its kind present), the bindings every section edits it through, what the name
// section offers, and the save. Each binding writes a whole part back, so the first edit of an absent
// part creates it and the keys this client does not know ride along. Nothing reaches the engine
// before save(); a failure never changes the draft. While a save runs the draft is not editable:
// what the sheet shows is what gets stored. Main thread only.
//
// Spread over two files: ItemEditorModel.cpp (the draft, the name section and the save) and
// ItemEditorParts.cpp (the bindings to the parts of the draft's kind and to its custom fields).
class ItemEditorModel : public QObject {
    Q_OBJECT

public:
    using SavedHandler = std::function<void(const VaultItem&)>;

    struct Choice {
        QVariant value; // a vault id; a folder id, or nothing for "None"
        QString title;
    };

    ItemEditorModel(AppModel& app, const EditorRequest& request, SavedHandler onSaved = {},
                    QObject* parent = nullptr);

    AppModel& app() const { return m_app; }
    bool isNew() const { return m_isNew; }
    const VaultItem& draft() const { return m_draft; }
    bool saving() const { return m_saving; }
    // The sheet closed, or went with its screen: a save's failure from then on has no one to show it
    // to, even while the sheet waits to be deleted.
    void sheetClosed() { m_sheetClosed = true; }
    bool isSheetClosed() const { return m_sheetClosed; }
    // Whether the sections may change the draft: not while a save runs (savingChanged tells).
    bool isEditable() const { return !m_saving; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    bool showPassword() const { return m_showPassword; }
    bool showGenerator() const { return m_showGenerator; }
    bool showCardSecrets() const { return m_showCardSecrets; }
    void setShowPassword(bool shown);
    void setShowGenerator(bool shown);
    void setShowCardSecrets(bool shown);

    // "New Login", "Edit Card", ... ("Item" for a kind this client does not know).
    QString title() const;
    static QString typeWord(const ItemType& type);
    // 160 for a secure note, 90 for any other kind.
    int notesMinimumHeight() const;

    // --- The name section ---
    void setName(const QString& name);
    void setNotes(const QString& notes);
    void setFavorite(bool favorite);
    void setFolderId(const std::optional<QString>& folderId);
    // Keeps the folder only when it belongs to the new vault.
    void setVaultId(const QString& vaultId);
    // With two or more vaults: a new item picks its vault, an existing one shows it read-only.
    bool showsVaultPicker() const;
    bool showsVaultRow() const;
    QString vaultRowValue() const;
    QList<Choice> vaultChoices() const;
    // "None", then the folders of the draft's vault.
    QList<Choice> folderChoices() const;

    // --- The parts of the draft's kind ---
    LoginData login() const;
    void setLogin(LoginData login);
    CardData card() const;
    void setCard(CardData card);
    IdentityData identity() const;
    void setIdentity(IdentityData identity);

    // Website `index`; "" outside the list, where writing changes nothing.
    QString uri(int index) const;
    void setUri(int index, const QString& text);
    void addWebsite();
    void removeWebsite(int index);
    // The authenticator key as typed; an empty text removes it.
    QString totp() const;
    void setTotp(const QString& text);
    // The estimate of the login's password; none while it is empty.
    std::optional<PasswordStrength> passwordStrength() const;
    // A value taken from the generator: the password, shown in clear, and the generator closed.
    void useGeneratedPassword(const QString& password);

    // --- Custom fields, found by their ids ---
    void addField();
    void removeField(const QUuid& id);
    void setFieldName(const QUuid& id, const QString& name);
    void setFieldValue(const QUuid& id, const QString& value);
    void setFieldHidden(const QUuid& id, bool hidden);

    // Tidies a copy of the draft and hands it to the engine; ignored while a save runs. On success:
    // the toast (none after a conflict), `onSaved` with the stored item, `finished`, then saving ends.
    // A quit asked for meanwhile waits for the save: it goes on after a success and is dropped
    // after a failure, which leaves the sheet open with its error and the draft. A failure that
    // comes once the sheet is gone is told and kept by the engine (VaultClient::keepUnsavedEdit).
    void save();
    // A quit waits for the running save (quitPendingChanged of the app's QuitGuard tells).
    bool quitWaitsForSave() const;

signals:
    void draftChanged();
    void savingChanged();
    void errorTextChanged();
    void revealChanged();
    void showGeneratorChanged();
    // The save went through: the sheet closes.
    void finished();

private:
    // Applies a change to the draft and tells the sections when it changed anything; while the draft
    // is not editable, changes nothing and has the sections show the draft again.
    void edit(const std::function<void(VaultItem&)>& change);
    QCoro::Task<> store(VaultItem tidied);
    void setSaving(bool saving);
    void setErrorText(std::optional<QString> text);

    AppModel& m_app;
    bool m_isNew;
    SavedHandler m_onSaved;
    VaultItem m_draft;
    bool m_saving = false;
    bool m_sheetClosed = false;
    std::optional<QString> m_errorText;
    bool m_showPassword = false;
    bool m_showGenerator = false;
    bool m_showCardSecrets = false;
};

} // namespace quiventra
