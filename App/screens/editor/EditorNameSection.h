#pragma once

#include "App/design/GlassSection.h"

namespace quiventra {

class GlassField;
class GlassPicker;
class GlassText;
class GlassToggle;
class ItemEditorModel;

// The editor's first section, without a header: the name, the vault (a picker for a new item, a
// read-only row for an existing one, nothing with a single vault), the folder and the favourite mark.
class EditorNameSection : public GlassSection {
    Q_OBJECT

public:
    explicit EditorNameSection(ItemEditorModel& model, QWidget* parent = nullptr);

    GlassField* nameField() const { return m_name; }

private:
    void refresh();

    ItemEditorModel& m_model;
    GlassField* m_name;
    GlassPicker* m_vaultPicker;
    QWidget* m_vaultRow;
    GlassText* m_vaultValue;
    GlassPicker* m_folderPicker;
    GlassToggle* m_favorite;
};

} // namespace quiventra
