#include "App/screens/vault/NameField.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassPaint.h"
#include "App/design/VexoTheme.h"

#include <QPainter>

namespace quiventra {

namespace {

// QLineEdit keeps one pixel of its own on each side of the text.
constexpr int lineEditMargin = 1;

} // namespace

NameField::NameField(const QString& prompt, QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setPlaceholderText(prompt);
    setAccessibleName(QStringLiteral("Name"));
    setFont(GlassFonts::sans(TextStyle::body));
    setTextMargins(horizontalPadding - lineEditMargin, 0, horizontalPadding - lineEditMargin, 0);
    setFixedHeight(fieldHeight);
    refresh();
    connect(&Appearance::shared(), &Appearance::changed, this, &NameField::refresh);
    connect(&VexoTheme::shared(), &VexoTheme::trimChanged, this, &NameField::refresh);
}

void NameField::refresh() {
    QPalette colours = palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Glass::current(GlassToken::t1));
    colours.setColor(QPalette::PlaceholderText, Glass::current(GlassToken::t4));
    setPalette(colours);
    update();
}

void NameField::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(GlassPaint::roundedRect(rect(), radius), Glass::current(GlassToken::fieldFill));
        GlassPaint::strokeInside(painter, rect(), radius, Glass::current(GlassToken::line), lineWidth);
    }
    QLineEdit::paintEvent(event);
}

} // namespace quiventra
