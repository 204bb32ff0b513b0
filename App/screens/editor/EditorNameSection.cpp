/*
 * Shows the draft's general properties and sends each change straight to the model. The model
 * answers with draftChanged, and refresh() then rereads everything, so widgets that depend on each
 * other, such as the folder list on the chosen vault, need no links of their own. Changes to the
 * client's vaults or folders lead to the same refresh().
 */
#include "App/screens/editor/EditorNameSection.h"

#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPicker.h"
#include "App/design/GlassText.h"
#include "App/design/GlassToggle.h"
#include "App/model/AppModel.h"
#include "App/screens/EditorFields.h"
#include "App/screens/EditorRow.h"
#include "App/screens/editor/ItemEditorModel.h"

#include <QVBoxLayout>

namespace quiventra {

namespace {

// Turns the model's choices into the picker's own option type, in the same order, so the model
// need not know the widget.
QList<GlassPicker::Option> pickerOptions(const QList<ItemEditorModel::Choice>& choices) {
    QList<GlassPicker::Option> options;
    for (const ItemEditorModel::Choice& choice : choices)
        options.append({choice.value, choice.title});
    return options;
}

// No folder becomes an invalid QVariant, the same value the "None" choice carries, so that choice
// is the one selected.
QVariant folderValue(const std::optional<QString>& folderId) {
    return folderId ? QVariant(*folderId) : QVariant();
}

} // namespace

EditorNameSection::EditorNameSection(ItemEditorModel& model, QWidget* parent)
    : GlassSection(QString(), parent), m_model(model),
      m_name(EditorFields::textField(QStringLiteral("Required"), QStringLiteral("editor.name"))),
      m_vaultPicker(new GlassPicker(QStringLiteral("Vault"))),
      m_vaultValue(new GlassText(QString(), GlassFonts::sans(TextStyle::body), GlassToken::t2)),
      m_folderPicker(new GlassPicker(QStringLiteral("Folder"))),
      m_favorite(new GlassToggle(QStringLiteral("Favorite"))) {
    addRow(new EditorRow(QStringLiteral("Name"), m_name));
    m_vaultPicker->setObjectName(QStringLiteral("editor.vault"));
    addRow(m_vaultPicker);
    auto* value = new QWidget;
    auto* valueColumn = new QVBoxLayout(value);
    valueColumn->setContentsMargins(0, EditorRow::firstLineInset(), 0, EditorRow::firstLineInset());
    valueColumn->addWidget(m_vaultValue);
    // Both vault rows are built here whatever the item; refresh() decides which of them is
    // visible, as the number of vaults may change while the editor is open.
    m_vaultRow = new EditorRow(QStringLiteral("Vault"), value);
    addRow(m_vaultRow);
    addRow(m_folderPicker);
    addRow(m_favorite);

    connect(m_name, &QLineEdit::textEdited, &m_model, &ItemEditorModel::setName);
    connect(m_vaultPicker, &GlassPicker::selected, this,
            [this](const QVariant& value) { m_model.setVaultId(value.toString()); });
    // An invalid value is "None" and must become nullopt; toString() alone would turn it into an
    // empty folder id.
    connect(m_folderPicker, &GlassPicker::selected, this, [this](const QVariant& value) {
        m_model.setFolderId(value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt);
    });
    connect(m_favorite, &QAbstractButton::toggled, &m_model, &ItemEditorModel::setFavorite);
    connect(&m_model, &ItemEditorModel::draftChanged, this, &EditorNameSection::refresh);
    // The choices come from the client and not from the draft, so draftChanged alone would leave
    // them stale when vaults or folders change.
    VaultClient& vault = m_model.app().vault();
    connect(&vault, &VaultClient::vaultsChanged, this, &EditorNameSection::refresh);
    connect(&vault, &VaultClient::foldersChanged, this, &EditorNameSection::refresh);
    refresh();
}

void EditorNameSection::refresh() {
    const VaultItem& draft = m_model.draft();
    EditorFields::show(*m_name, draft.name);
    setRowVisible(m_vaultPicker, m_model.showsVaultPicker());
    m_vaultPicker->setOptions(pickerOptions(m_model.vaultChoices()));
    m_vaultPicker->setSelection(draft.vaultId);
    setRowVisible(m_vaultRow, m_model.showsVaultRow());
    m_vaultValue->setText(m_model.vaultRowValue());
    // Read again each time because the choices cover only the draft's current vault. Options go in
    // before the selection, so the selected value refers to the new list.
    m_folderPicker->setOptions(pickerOptions(m_model.folderChoices()));
    m_folderPicker->setSelection(folderValue(draft.folderId));
    // Without the blocker, setChecked() could emit toggled and send the value back to
    // setFavorite() during the refresh.
    const QSignalBlocker quiet(m_favorite);
    m_favorite->setChecked(draft.favorite);
}

} // namespace quiventra
