/*
 * Keeps a secret text in m_text and shows it through one of two fields, which buildField deletes
 * and makes anew when the eye is clicked. Since the text lives in the row and not in the field, it
 * survives the swap. Typing in either field ends in typed, which stores the text and reports it.
 */
#include "App/screens/editor/SecretEditorRow.h"

#include "App/design/FocusOrder.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassTextEditor.h"
#include "App/screens/EditorFields.h"

#include <QHBoxLayout>

namespace quiventra {

SecretEditorRow::SecretEditorRow(const QString& label, const QString& prompt, const QString& noun,
                                 LineLimit lineLimit, const QString& identifier, QWidget* parent)
    : QWidget(parent), m_label(label), m_prompt(prompt.isEmpty() ? label : prompt), m_noun(noun),
      m_identifier(identifier), m_lineLimit(lineLimit), m_row(new QHBoxLayout(this)),
      m_eye(EditorFields::eyeButton()) {
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->addWidget(m_eye, 0, Qt::AlignVCenter);
    connect(m_eye, &QAbstractButton::clicked, this, [this] { setRevealed(!m_revealed); });
    buildField();
}

// The text is stored before the field is filled. Filling the revealed editor fires textChanged,
// and typed then finds the same text and reports nothing, so a change from the draft is not sent
// back as an edit.
void SecretEditorRow::setText(const QString& text) {
    m_text = text;
    if (auto* masked = qobject_cast<QLineEdit*>(m_field))
        EditorFields::show(*masked, text);
    else if (auto* revealed = qobject_cast<QPlainTextEdit*>(m_field))
        EditorFields::show(*revealed, text);
}

void SecretEditorRow::setRevealed(bool revealed) {
    if (revealed == m_revealed)
        return;
    m_revealed = revealed;
    buildField();
}

// Focus is read before the delete, as the old field takes it along. Deleting at once also takes
// the field out of the layout, so the identifier is never on two fields. The eye is not replaced,
// which lets its own click lead here.
void SecretEditorRow::buildField() {
    const bool hadFocus = m_field && m_field->hasFocus();
    delete m_field;
    if (m_revealed) {
        auto* editor = new GlassTextEditor;
        editor->setFont(GlassFonts::mono(TextStyle::body));
        editor->setPlaceholderText(m_prompt);
        editor->setVerbatim();
        editor->setPlainText(m_text);
        editor->setLineLimits(m_lineLimit.least, m_lineLimit.most);
        connect(editor, &QPlainTextEdit::textChanged, this, [this, editor] { typed(editor->toPlainText()); });
        m_field = editor;
    } else {
        GlassField* field = EditorFields::textField(m_prompt, {}, true);
        field->setEchoMode(QLineEdit::Password);
        field->setText(m_text);
        connect(field, &QLineEdit::textEdited, this, &SecretEditorRow::typed);
        m_field = field;
    }
    m_field->setObjectName(m_identifier);
    m_field->setAccessibleName(m_label);
    // Position 0 puts the field before the eye, which the constructor added to the layout first.
    m_row->insertWidget(0, m_field, 1);
    EditorFields::setEye(*m_eye, m_revealed, m_noun);
    FocusOrder::followTree(*window()); // the new field keeps its place before the eye
    if (hadFocus)
        m_field->setFocus();
}

void SecretEditorRow::typed(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    emit textEdited(text);
}

} // namespace quiventra
