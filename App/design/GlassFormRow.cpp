/*
 * Builds a form row once, in the constructor: symbol, title and trailing widget go into a
 * horizontal layout in reading order. The value() factory makes a label and passes it through the
 * same constructor, and valueLabel() finds it again in the stored trailing widget.
 */
#include "App/design/GlassFormRow.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassLabel.h"
#include "App/design/GlassText.h"
#include "App/design/SymbolView.h"

#include <QHBoxLayout>

namespace quiventra {

GlassFormRow::GlassFormRow(const QString& title, QWidget* trailing, const QString& systemImage,
                           QWidget* parent)
    : QWidget(parent), m_title(title), m_systemImage(systemImage), m_trailing(trailing) {
    setAccessibleName(title);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(symbolSpacing));
    // Without a title the stretch takes the spare width and holds the control at the leading edge.
    // The early return also means that a given symbol is stored but not drawn.
    if (title.isEmpty()) {
        if (trailing)
            layout->addWidget(trailing, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addStretch(1);
        return;
    }
    if (!systemImage.isEmpty())
        layout->addWidget(new SymbolView(systemImage, symbolSize, GlassToken::t2), 0, Qt::AlignVCenter);
    auto* titleText = new GlassText(title, GlassFonts::sans(TextStyle::body), GlassToken::t1);
    titleText->setMaxLines(1);
    layout->addWidget(titleText, 1, Qt::AlignVCenter);
    if (trailing) {
        // The layout puts its own spacing before the trailing widget, so only the difference is
        // added: 12 - 8 = 4, which makes a gap of 12.
        layout->addSpacing(static_cast<int>(minimumGap - symbolSpacing));
        layout->addWidget(trailing, 0, Qt::AlignRight | Qt::AlignVCenter);
    }
}

GlassFormRow* GlassFormRow::value(const QString& title, const QString& value, bool selectable,
                                  const QString& systemImage) {
    auto* label = new GlassLabel(value, GlassFonts::sans(TextStyle::body), GlassToken::t3);
    label->setSelectable(selectable);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setAccessibleName(value);
    return new GlassFormRow(title, label, systemImage);
}

// Goes by the widget's type, so the result is null for a row with no trailing widget or with
// another kind of control.
GlassLabel* GlassFormRow::valueLabel() const {
    return qobject_cast<GlassLabel*>(m_trailing);
}

} // namespace quiventra
