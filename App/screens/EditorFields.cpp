/*
 * Builds the small controls that the editor's rows share and keeps them in step with the state the
 * caller passes in. Nothing is stored here: texts, the revealed flag and the editable flag are
 * handed over on each call. The show and reveal functions compare before they write, so they can
 * run on every refresh without disturbing a field that is already right. setEditable works on the
 * widget tree as it stands, so it has to run again once rows are added.
 */
#include "App/screens/EditorFields.h"

#include "App/design/Glass.h"
#include "App/design/GlassField.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassPicker.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassToggle.h"
#include "App/design/SymbolImage.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPlainTextEdit>

namespace quiventra::EditorFields {

namespace {

constexpr double removeSymbolSize = 13, removeBox = 22;

// QAbstractButton leaves painting to its subclasses, so the symbol drawn in paintEvent is the
// button's whole look.
class RemoveButton : public QAbstractButton {
public:
    RemoveButton() {
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The colour is read from Glass::current at each paint, so a repaint is enough to pick up
        // a new one.
        repaintOnGlassChanges(this);
        GlassFocusRing::attach(this, GlassFocusRing::capsule);
    }
    QSize sizeHint() const override { return {int(removeBox), int(removeBox)}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setOpacity(isDown() ? 0.6 : 1);
        SymbolImage::paint(painter, rect(), QStringLiteral("minus.circle"), removeSymbolSize,
                           Glass::current(GlassToken::dangerText));
    }
};

} // namespace

GlassField* textField(const QString& placeholder, const QString& identifier, bool verbatim) {
    auto* field = new GlassField;
    field->setPlaceholderText(placeholder);
    if (!identifier.isEmpty())
        field->setObjectName(identifier);
    if (verbatim)
        field->setVerbatim();
    return field;
}

// QLineEdit::setText also drops the selection and the undo history, which is a further reason to
// skip equal text.
void show(QLineEdit& field, const QString& text) {
    if (field.text() != text)
        field.setText(text);
}

void show(QPlainTextEdit& field, const QString& text) {
    if (field.toPlainText() != text)
        field.setPlainText(text);
}

void reveal(QLineEdit& field, bool revealed) {
    // Only the display changes: text() returns the real secret in both modes.
    const QLineEdit::EchoMode mode = revealed ? QLineEdit::Normal : QLineEdit::Password;
    const QFont font = revealed ? GlassFonts::mono(TextStyle::body) : GlassFonts::sans(TextStyle::body);
    if (field.echoMode() != mode)
        field.setEchoMode(mode);
    if (field.font() != font)
        field.setFont(font);
}

// Starts with the symbol of the masked state, but without a name for a screen reader; setEye
// supplies that.
GlassIconButton* eyeButton() {
    return new GlassIconButton(QStringLiteral("eye"), false, 28);
}

// Symbol and name tell what a click will do, not the present state: revealed with the noun
// "password" gives "Hide password". The field is not touched, so pass the same flag to reveal.
void setEye(GlassIconButton& button, bool revealed, const QString& noun) {
    button.setSystemImage(revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    button.setAccessibleName((revealed ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + noun);
}

// The button has no parent yet and belongs to the caller until a layout or parent takes it.
QAbstractButton* removeButton(const QString& spokenLabel) {
    auto* button = new RemoveButton;
    button->setAccessibleName(spokenLabel);
    return button;
}

// findChildren searches all depths, so nested rows are reached too. Passing true enables the rows'
// buttons whatever their state was, so a button that must stay disabled needs that set after this
// call.
void setEditable(QWidget& form, bool editable) {
    for (QLineEdit* field : form.findChildren<QLineEdit*>())
        field->setReadOnly(!editable);
    for (QPlainTextEdit* field : form.findChildren<QPlainTextEdit*>())
        field->setReadOnly(!editable);
    for (GlassPicker* picker : form.findChildren<GlassPicker*>())
        picker->setReadOnly(!editable);
    // A toggle is a button as well, so it is tested first and stays enabled while read-only. The
    // picker test looks at the direct parent only.
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>()) {
        if (auto* toggle = qobject_cast<GlassToggle*>(button))
            toggle->setReadOnly(!editable);
        else if (!qobject_cast<GlassPicker*>(button->parentWidget())) // a picker's own button
            button->setEnabled(editable);
    }
}

} // namespace quiventra::EditorFields
