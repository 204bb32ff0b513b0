#pragma once

#include "App/design/GlassSection.h"

#include <QList>

namespace quiventra {

class CustomFieldBlock;
class ItemEditorModel;

// The "Custom Fields" section of every item: one block per field in the draft's order, then
// "Add Field". Blocks follow their fields by id as fields are added and removed.
class CustomFieldsSection : public GlassSection {
    Q_OBJECT

public:
    explicit CustomFieldsSection(ItemEditorModel& model, QWidget* parent = nullptr);

    const QList<CustomFieldBlock*>& blocks() const { return m_blocks; }

private:
    void refresh();

    ItemEditorModel& m_model;
    QList<CustomFieldBlock*> m_blocks;
};

} // namespace quiventra
