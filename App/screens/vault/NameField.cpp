#include "App/screens/vault/NameField.h"

namespace quiventra {

namespace {

// QLineEdit keeps one pixel of its own on each side of the text.
constexpr int lineEditMargin = 1;

} // namespace

NameField::NameField(const QString& prompt, QWidget* parent) : GlassField(radius, parent) {
    setPlaceholderText(prompt);
    setAccessibleName(QStringLiteral("Name"));
    setTextMargins(horizontalPadding - lineEditMargin, 0, horizontalPadding - lineEditMargin, 0);
    setFixedHeight(fieldHeight);
}

} // namespace quiventra
