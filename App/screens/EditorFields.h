#pragma once

#include <QString>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace quiventra {

class GlassField;
class GlassIconButton;

// The small pieces the item editor's rows share.
namespace EditorFields {

// A single-line glass field with its placeholder and identifier (none when empty); `verbatim` takes
// the text exactly as typed.
GlassField* textField(const QString& placeholder, const QString& identifier = {}, bool verbatim = false);

// Puts the draft's text into a field only when it differs, so typing keeps its cursor.
void show(QLineEdit& field, const QString& text);
void show(QPlainTextEdit& field, const QString& text);

// A secret in a single-line field: masked, or in clear in the mono face at the body size.
void reveal(QLineEdit& field, bool revealed);

// The eye button beside a secret, and its state: "eye" and "Show <noun>" while masked, "eye.slash"
// and "Hide <noun>" while revealed.
GlassIconButton* eyeButton();
void setEye(GlassIconButton& button, bool revealed, const QString& noun);

// The borderless "minus.circle" button that removes a row, in the danger colour.
QAbstractButton* removeButton(const QString& spokenLabel);

// Lets the rows under `form` change their values, or makes them read-only: text stays readable and
// selectable, pickers and toggles show their values without acting, and the rows' buttons (add,
// remove, reveal, generate) are disabled.
void setEditable(QWidget& form, bool editable);

} // namespace EditorFields

} // namespace quiventra
