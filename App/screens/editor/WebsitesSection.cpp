/*
 * Keeps one row per website of the draft, with the add button's row below them. Buttons and typing
 * change only the model; draftChanged then runs refresh, which makes the number of rows match and
 * fills every field.
 */
#include "App/screens/editor/WebsitesSection.h"

#include "App/design/FormActionButton.h"
#include "App/design/GlassField.h"
#include "App/screens/EditorFields.h"
#include "App/screens/editor/ItemEditorModel.h"

#include <QHBoxLayout>

namespace quiventra {

WebsitesSection::WebsitesSection(ItemEditorModel& model, QWidget* parent)
    : GlassSection(QStringLiteral("Websites"), parent), m_model(model), m_addRow(new QWidget) {
    auto* add = new FormActionButton(QStringLiteral("Add Website"), QStringLiteral("plus"));
    add->setObjectName(QStringLiteral("editor.addUri"));
    auto* addLayout = new QHBoxLayout(m_addRow);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->addWidget(add);
    addLayout->addStretch();
    addRow(m_addRow);
    // Focusing the new field relies on draftChanged having run refresh before addWebsite returns,
    // so that the last field is the one just added.
    connect(add, &QAbstractButton::clicked, this, [this] {
        m_model.addWebsite();
        if (!m_fields.isEmpty())
            m_fields.last()->setFocus();
    });
    connect(&m_model, &ItemEditorModel::draftChanged, this, &WebsitesSection::refresh);
    refresh();
}

QString WebsitesSection::identifier(int index) {
    return QStringLiteral("editor.uri.") + QString::number(index);
}

// The new row's index is the number of rows so far. With two websites shown, rowCount() is 3
// counting the add row, so the third gets index 2 and is inserted at position 2, just above the
// button.
void WebsitesSection::appendRow() {
    const int index = int(m_rows.size());
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    GlassField* field =
        EditorFields::textField(QStringLiteral("https://example.com"), identifier(index), true);
    field->setAccessibleName(QStringLiteral("Website"));
    layout->addWidget(field, 1);
    QAbstractButton* remove = EditorFields::removeButton(QStringLiteral("Remove website"));
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    // A row stands for its index, whichever website is there now.
    connect(field, &QLineEdit::textEdited, this,
            [this, index](const QString& text) { m_model.setUri(index, text); });
    connect(remove, &QAbstractButton::clicked, this, [this, index] { m_model.removeWebsite(index); });
    insertRow(rowCount() - 1, row);
    m_rows.append(row);
    m_fields.append(field);
}

void WebsitesSection::refresh() {
    const int count = int(m_model.login().uris.size());
    // Rows go from the end, since each one has its index fixed in its handlers. Removing b from a,
    // b, c drops the third row, and the loop below then shows a and c in rows 0 and 1. Both lists
    // shrink together to stay in step.
    while (m_rows.size() > count) {
        removeRow(m_rows.takeLast());
        m_fields.removeLast();
    }
    while (m_rows.size() < count)
        appendRow();
    for (int index = 0; index < count; ++index)
        EditorFields::show(*m_fields[index], m_model.uri(index));
}

} // namespace quiventra
