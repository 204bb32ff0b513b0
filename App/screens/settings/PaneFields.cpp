/*
 * Builds the panes' input fields from one shared helper that sets prompt, spoken label and object
 * name, with each public function adding its own behaviour.
 */
#include "App/screens/settings/PaneFields.h"

#include "App/design/GlassField.h"
#include "App/design/GlassForm.h"

#include <QVBoxLayout>

namespace quiventra {

namespace {

GlassField* field(const QString& prompt, const QString& identifier) {
    auto* field = new GlassField;
    field->setPlaceholderText(prompt);
    field->setAccessibleName(prompt);
    if (!identifier.isEmpty())
        field->setObjectName(identifier);
    return field;
}

} // namespace

GlassField* PaneFields::secure(const QString& prompt, const QString& identifier) {
    GlassField* secure = field(prompt, identifier);
    secure->setEchoMode(QLineEdit::Password);
    return secure;
}

GlassField* PaneFields::code(const QString& prompt, const QString& identifier) {
    GlassField* code = field(prompt, identifier);
    code->setVerbatim();
    return code;
}

void PaneFields::show(GlassField* field, const QString& text) {
    // QLineEdit::setText() moves the cursor to the end. With "b" typed into "ac", a model handing
    // back "abc" leaves the cursor after the "b".
    if (field->text() != text)
        field->setText(text);
}

// Returned without a parent, so the caller must place it or own it.
QWidget* PaneFields::page() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(GlassForm::sectionSpacing);
    return page;
}

} // namespace quiventra
