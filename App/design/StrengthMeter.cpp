/*
 * Shows a score as a row of coloured capsules with a caption below. The setter stores the score,
 * word and bits and schedules a repaint; the size hints and the paint event build the caption from
 * them with the same helper, so measured and drawn text agree. Colours are looked up at paint
 * time.
 */
#include "App/design/StrengthMeter.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace quiventra {

StrengthMeter::StrengthMeter(int score, const QString& label, std::optional<double> bits, QWidget* parent)
    : QWidget(parent) {
    setFont(GlassFonts::sans(TextStyle::caption));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    repaintOnGlassChanges(this);
    setStrength(score, label, bits);
}

void StrengthMeter::setStrength(int score, const QString& label, std::optional<double> bits) {
    m_score = score;
    m_label = label;
    m_bits = bits;
    // The spoken name takes the word alone; the bits appear only in the drawn caption.
    setAccessibleName(spokenLabel(label));
    update();
}

// The unlit test comes first, so a score of 0 still lights segment 0, in danger, and leaves the
// other four as border. A score of 2 lights segments 0 to 2 in warning, and 4 lights all five; a
// negative score lights none.
QColor StrengthMeter::segmentColor(int index, int score, const GlassEnvironment& environment) {
    GlassToken token = GlassToken::accentText;
    if (index > score)
        token = GlassToken::border;
    else if (score <= 0)
        token = GlassToken::danger;
    else if (score <= 2)
        token = GlassToken::warning;
    return Glass::color(token, environment);
}

QString StrengthMeter::caption(const QString& label, std::optional<double> bits) {
    if (!bits)
        return label;
    // Without bits the word stands alone; 72.5 bits reads as 73.
    return label + QStringLiteral(" · about ") + QString::number(static_cast<qint64>(std::round(*bits))) +
           QStringLiteral(" bits");
}

QString StrengthMeter::spokenLabel(const QString& label) {
    return QStringLiteral("Strength: ") + label;
}

QSize StrengthMeter::sizeHint() const {
    const QFontMetricsF metrics(font());
    const double width = metrics.horizontalAdvance(caption(m_label, m_bits));
    return {static_cast<int>(std::ceil(width)),
            static_cast<int>(std::ceil(segmentHeight + captionSpacing + metrics.height()))};
}

QSize StrengthMeter::minimumSizeHint() const {
    // A zero minimum width lets a layout make the meter narrower than its caption, while the
    // height stays whole.
    return {0, sizeHint().height()};
}

void StrengthMeter::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const GlassEnvironment environment = GlassEnvironment::current();
    // Four gaps separate five segments: a width of 216 leaves (216 - 16) / 5 = 40 each, starting
    // at 0, 44, 88, 132 and 176.
    const double segmentWidth = (width() - (segments - 1) * segmentSpacing) / segments;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < segments; ++i) {
        painter.setBrush(segmentColor(i, m_score, environment));
        const QRectF capsule(i * (segmentWidth + segmentSpacing), 0, segmentWidth, segmentHeight);
        painter.drawRoundedRect(capsule, segmentHeight / 2, segmentHeight / 2);
    }

    const QFontMetricsF metrics(font());
    const QRectF line(0, segmentHeight + captionSpacing, width(), metrics.height());
    painter.setPen(Glass::color(GlassToken::t3, environment));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, caption(m_label, m_bits));
}

} // namespace quiventra
