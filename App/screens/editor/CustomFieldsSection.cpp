/*
 * Keeps a list of blocks matched to the draft's custom fields. A draftChanged signal runs
 * refresh(), which drops blocks whose field is gone, creates the absent ones and hands each block
 * its field. The add button only asks the model for a field; the block appears through that same
 * signal.
 */
#include "App/screens/editor/CustomFieldsSection.h"

#include "App/design/FormActionButton.h"
#include "App/design/GlassField.h"
#include "App/screens/editor/CustomFieldBlock.h"
#include "App/screens/editor/ItemEditorModel.h"

#include <QHBoxLayout>

namespace quiventra {

CustomFieldsSection::CustomFieldsSection(ItemEditorModel& model, QWidget* parent)
    : GlassSection(QStringLiteral("Custom Fields"), parent), m_model(model) {
    auto* add = new FormActionButton(QStringLiteral("Add Field"), QStringLiteral("plus"));
    add->setObjectName(QStringLiteral("editor.addField"));
    auto* addRow = new QWidget;
    auto* addLayout = new QHBoxLayout(addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(add);
    addLayout->addStretch();
    // Added before any block exists; blocks are then inserted at indexes 0, 1 and so on, which
    // keeps this row last.
    GlassSection::addRow(addRow);
    connect(add, &QAbstractButton::clicked, this, [this] {
        m_model.addField();
        // draftChanged is delivered directly, so the block of a field just added is already last
        // in the list here.
        if (!m_blocks.isEmpty())
            m_blocks.last()->nameField()->setFocus();
    });
    connect(&m_model, &ItemEditorModel::draftChanged, this, &CustomFieldsSection::refresh);
    refresh();
}

void CustomFieldsSection::refresh() {
    // A copy: putting a value into a block writes the draft back, which may reallocate its list.
    const QList<CustomField> fields = m_model.draft().fields;
    // Blocks of removed fields go; the others keep their widgets, and with them their reveal state.
    for (qsizetype i = m_blocks.size() - 1; i >= 0; --i) {
        const bool kept = std::any_of(fields.cbegin(), fields.cend(), [&](const CustomField& field) {
            return field.id == m_blocks[i]->fieldID();
        });
        // Going from the end, takeAt() shifts only blocks that were already checked.
        if (!kept)
            removeRow(m_blocks.takeAt(i));
    }
    for (int index = 0; index < fields.size(); ++index) {
        const CustomField& field = fields[index];
        // This relies on kept fields not changing their relative order. With blocks A, C and
        // fields A, B, C, index 1 finds C instead of B, a block for B goes in there, and C matches
        // at index 2.
        if (index >= m_blocks.size() || m_blocks[index]->fieldID() != field.id) {
            auto* block = new CustomFieldBlock(m_model, field.id);
            insertRow(index, block);
            m_blocks.insert(index, block);
        }
        m_blocks[index]->refresh(field);
    }
}

} // namespace quiventra
