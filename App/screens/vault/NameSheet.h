#pragma once

#include "App/model/NameSheetModel.h"

#include <QDialog>

namespace quiventra {

class GlassForm;
class GlassSection;
class GlassSheetBar;
class GlassText;
class NameField;

// The sheet both name sheets are: a name field in a glass form, an error section while a save
// failed, and the sheet bar with Cancel and Save. It closes after a save went through; Cancel
// closes it at once, and the save still runs to its end in the engine. Window-modal: open() it.
class NameSheet : public QDialog {
    Q_OBJECT

public:
    NameSheet(NameSheetLayout layout, QString initialName, NameSheetModel::Save save, QWidget* parent);

    NameSheetModel& model() const { return *m_model; }
    NameField& field() const { return *m_field; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void fitHeight();

    NameSheetModel* m_model;
    GlassForm* m_form;
    NameField* m_field;
    GlassSheetBar* m_bar;
    GlassSection* m_errorSection;
    GlassText* m_errorText;
};

// Creates a folder in a vault, or renames a folder.
class FolderNameSheet : public NameSheet {
    Q_OBJECT

public:
    FolderNameSheet(VaultClient& engine, std::optional<VaultFolder> folder, QString vaultID, QWidget* parent);
};

// Creates a vault, told to `onCreated`, or renames a vault.
class VaultNameSheet : public NameSheet {
    Q_OBJECT

public:
    VaultNameSheet(VaultClient& engine, std::optional<Vault> vault,
                   std::function<void(const Vault&)> onCreated, QWidget* parent);
};

} // namespace quiventra
