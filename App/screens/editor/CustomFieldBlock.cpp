/*
 * Lays out the widgets of one custom field in a column and keeps them in step with the item draft.
 * Edits go to the model under the field's id, and refresh() brings the stored field back into the
 * widgets. The value widget is the one part that changes kind, so buildValue() replaces it when
 * the field's hidden state differs from the one it was built for.
 */
#include "App/screens/editor/CustomFieldBlock.h"

#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassTextEditor.h"
#include "App/design/GlassToggle.h"
#include "App/screens/EditorFields.h"
#include "App/screens/editor/ItemEditorModel.h"
#include "App/screens/editor/SecretEditorRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace quiventra {

CustomFieldBlock::CustomFieldBlock(ItemEditorModel& model, const QUuid& id, QWidget* parent)
    : QWidget(parent), m_model(model), m_id(id), m_column(new QVBoxLayout(this)),
      m_name(EditorFields::textField(QStringLiteral("Field name"))),
      m_remove(EditorFields::removeButton(QStringLiteral("Remove field"))),
      m_hide(new GlassToggle(QStringLiteral("Hide value"))) {
    m_column->setContentsMargins(0, 2, 0, 2);
    m_column->setSpacing(8);
    m_name->setFont(GlassFonts::sans(TextStyle::subheadline, FontWeight::medium));
    m_name->setAccessibleName(QStringLiteral("Field name"));
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(m_name, 1);
    nameRow->addWidget(m_remove, 0, Qt::AlignVCenter);
    m_column->addLayout(nameRow);
    m_hide->setFont(GlassFonts::sans(TextStyle::subheadline));
    m_column->addWidget(m_hide);
    // Starts with the plain editor, in line with m_hidden's initial false; the first refresh()
    // swaps it if the field is hidden.
    buildValue(false);

    connect(m_name, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_model.setFieldName(m_id, text); });
    connect(m_remove, &QAbstractButton::clicked, this, [this] { m_model.removeField(m_id); });
    connect(m_hide, &QAbstractButton::toggled, this,
            [this](bool hidden) { m_model.setFieldHidden(m_id, hidden); });
}

void CustomFieldBlock::buildValue(bool hidden) {
    // Null on the first call, which delete accepts. Later, deleting the widget also takes it out
    // of m_column, so index 1 is free again.
    delete m_value;
    m_hidden = hidden;
    if (hidden) {
        auto* secret =
            new SecretEditorRow(QStringLiteral("Value"), QString(), QStringLiteral("field value"), {1, 4});
        connect(secret, &SecretEditorRow::textEdited, this,
                [this](const QString& text) { m_model.setFieldValue(m_id, text); });
        m_value = secret;
    } else {
        auto* plain = new GlassTextEditor;
        plain->setPlaceholderText(QStringLiteral("Value"));
        plain->setAccessibleName(QStringLiteral("Value"));
        plain->setVerbatim();
        plain->setLineLimits(1, 4);
        // QPlainTextEdit::textChanged also fires when code sets the text, unlike
        // QLineEdit::textEdited, so a refresh can reach setFieldValue() through here.
        connect(plain, &QPlainTextEdit::textChanged, this,
                [this, plain] { m_model.setFieldValue(m_id, plain->toPlainText()); });
        m_value = plain;
    }
    // Index 0 is the name row and the toggle comes last, so 1 puts the value between them after a
    // swap too.
    m_column->insertWidget(1, m_value);
}

void CustomFieldBlock::refresh(const CustomField& field) {
    EditorFields::show(*m_name, field.name);
    // A value that turns hidden comes in anew, masked.
    if (field.isHidden() != m_hidden)
        buildValue(field.isHidden());
    if (auto* secret = qobject_cast<SecretEditorRow*>(m_value))
        secret->setText(field.value);
    else if (auto* plain = qobject_cast<GlassTextEditor*>(m_value))
        EditorFields::show(*plain, field.value);
    // Without the blocker, setChecked() could emit toggled and call setFieldHidden() in the middle
    // of a refresh.
    const QSignalBlocker quiet(m_hide);
    m_hide->setChecked(field.isHidden());
}

} // namespace quiventra
