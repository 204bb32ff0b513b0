/*
 * Paints one line of text in upper case and has it announced as a heading. The capitals are made
 * afresh for measuring and for painting, while the stored text and the accessible name keep the
 * given spelling.
 */
#include "App/design/GlassSectionLabel.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"

#include <QAccessibleWidget>
#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

QFont labelFont() {
    return GlassFonts::withTracking(GlassFonts::mono(TextStyle::caption2, FontWeight::medium), 1.6);
}

// A section label is announced as a heading; its name is the accessible name, the text as given.
QAccessibleInterface* headingFor(const QString& className, QObject* object) {
    // The factory serves the whole application and is asked about other classes too; nullptr
    // leaves those to the other factories.
    if (className != QLatin1String(GlassSectionLabel::staticMetaObject.className()) ||
        !object->isWidgetType())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Heading);
}

} // namespace

GlassSectionLabel::GlassSectionLabel(const QString& text, QWidget* parent) : QWidget(parent), m_text(text) {
    // A function-local static is initialised once, so the factory is installed with the first
    // label and not again for later ones. The comma supplies the bool, as installFactory() returns
    // nothing.
    [[maybe_unused]] static const bool announcedAsHeading = (QAccessible::installFactory(&headingFor), true);
    setFont(labelFont());
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    repaintOnGlassChanges(this);
}

QSize GlassSectionLabel::sizeHint() const {
    // Measures the same upper-case text in the same widget font that paintEvent() draws with,
    // rounded up so that a fraction of a pixel is not cut off.
    const QFontMetricsF metrics(font());
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text.toUpper()))),
            static_cast<int>(std::ceil(metrics.height()))};
}

void GlassSectionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(Glass::current(GlassToken::t4));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, m_text.toUpper());
}

} // namespace quiventra
