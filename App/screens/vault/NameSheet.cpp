/*
 * Builds a dialog around one name field and lets NameSheetModel drive it. Typed text goes to the
 * model, the model's change signals come back through refresh(), and its finished signal accepts
 * the dialog. The folder and vault sheets differ in the layout, initial name and save function
 * they hand to the shared base.
 */
#include "App/screens/vault/NameSheet.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassForm.h"
#include "App/design/GlassSection.h"
#include "App/design/GlassSheetBar.h"
#include "App/design/GlassText.h"
#include "App/screens/SaveSheet.h"
#include "App/screens/vault/NameField.h"

#include <QLayout>

namespace quiventra {

NameSheet::NameSheet(NameSheetLayout layout, QString initialName, NameSheetModel::Save save, QWidget* parent)
    : QDialog(parent), m_model(new NameSheetModel(std::move(initialName), std::move(save), this)),
      m_field(new NameField(layout.prompt)) {
    setWindowModality(Qt::WindowModal);
    setWindowTitle(layout.title);
    setMinimumSize(layout.minimumSize);

    m_form = new GlassForm(true);
    auto* nameSection = new GlassSection(QString());
    m_field->setObjectName(layout.fieldIdentifier);
    m_field->setText(m_model->name());
    nameSection->addRow(m_field);
    if (layout.footer) {
        auto* footer = new GlassText(*layout.footer, GlassFonts::sans(TextStyle::footnote), GlassToken::t3);
        footer->setObjectName(QStringLiteral("nameSheet.footer"));
        nameSection->setFooter(footer);
    }
    m_form->addSection(nameSection);
    m_errorSection = SaveSheet::errorSection(QStringLiteral("nameSheet.error"), m_errorText);
    m_form->addSection(m_errorSection);

    m_bar =
        SaveSheet::fill(*this, layout.title, layout.confirmIdentifier, m_form, [this] { m_model->save(); });

    // textEdited fires for the user's edits but not for setText(), so filling in the initial name
    // above does not count as an edit.
    connect(m_field, &QLineEdit::textEdited, m_model, &NameSheetModel::setName);
    // Return in the field is not taken here: the field passes it on to the sheet bar, which saves.
    for (auto changed :
         {&NameSheetModel::nameChanged, &NameSheetModel::busyChanged, &NameSheetModel::errorTextChanged})
        connect(m_model, changed, this, &NameSheet::refresh);
    connect(m_model, &NameSheetModel::finished, this, &QDialog::accept);
    // This comes last because refresh() uses the bar, the error section and its text, which have
    // to exist by then.
    refresh();
}

void NameSheet::refresh() {
    m_bar->setConfirmDisabled(!m_model->canSave());
    const std::optional<QString>& error = m_model->errorText();
    m_errorText->setText(error.value_or(QString()));
    m_errorSection->setVisible(error.has_value());
    // Before the sheet is shown its sizes are not final; showEvent() does the first fitting.
    if (isVisible())
        fitHeight();
}

// Grows the sheet until its form shows whole, as the error section comes and goes.
void NameSheet::fitHeight() {
    // Applies pending layout changes now, so that the form's width and height below are up to
    // date.
    layout()->activate();
    const QLayout* column = m_form->contentLayout();
    // Wrapped text needs more height at a smaller width, so the height is asked for at the form's
    // present width where the layout supports that.
    const int content = column->hasHeightForWidth() ? column->totalHeightForWidth(m_form->width())
                                                    : column->totalSizeHint().height();
    // height() - m_form->height() is what the sheet needs around the form. A sheet of 260 with a
    // form of 180 and content of 230 wants 80 + 230 = 310. When the content falls back to 180 it
    // wants 260, and the sheet stays at 310.
    const int wanted = std::max(minimumHeight(), height() - m_form->height() + content);
    if (wanted > height())
        resize(width(), wanted);
}

void NameSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    fitHeight();
    m_field->setFocus();
}

// No folder means a new one is created. `folder` is not moved into saveFolder(), because its name
// is read in the same call and the order in which arguments are evaluated is not fixed.
FolderNameSheet::FolderNameSheet(VaultClient& engine, std::optional<VaultFolder> folder, QString vaultID,
                                 QWidget* parent)
    : NameSheet(NameSheetLayout::folder(!folder), folder ? folder->name : QString(),
                NameSheetModel::saveFolder(engine, folder, std::move(vaultID)), parent) {
    setObjectName(QStringLiteral("folderNameSheet"));
}

// No vault means a new one is created; `vault` is passed on without a move for the same reason as
// the folder above.
VaultNameSheet::VaultNameSheet(VaultClient& engine, std::optional<Vault> vault,
                               std::function<void(const Vault&)> onCreated, QWidget* parent)
    : NameSheet(NameSheetLayout::vault(!vault), vault ? vault->name : QString(),
                NameSheetModel::saveVault(engine, vault, std::move(onCreated)), parent) {
    setObjectName(QStringLiteral("vaultNameSheet"));
}

} // namespace quiventra
