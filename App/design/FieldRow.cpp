/*
 * Builds a row that shows one labelled value and asks for it to be copied. FieldRow holds the
 * label, value, options and reveal state; its CopyButton keeps a pointer to the row and builds a
 * fresh text block from that state whenever it measures or paints. shownText() chooses between
 * bullets, display text and value, while the copy signal carries the stored value itself.
 * toggleReveal() flips the state, refreshes names, icon and layout, and emits last, so listeners
 * find the row up to date.
 */
#include "App/design/FieldRow.h"

#include "App/design/CopyRowLayout.h"
#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassIconButtonStyle.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTextBlock.h"
#include "App/design/PasswordText.h"
#include "App/design/SymbolImage.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

// The count is fixed, so a hidden row does not show how long its value is.
const QString bullets = QString(10, QChar(0x2022));

QFont labelFont() {
    return GlassFonts::mono(TextStyle::caption, FontWeight::medium);
}

// The label over the value, with the copy symbol at the trailing edge; the whole rectangle copies.
class CopyButton : public QAbstractButton {
public:
    explicit CopyButton(FieldRow* row) : QAbstractButton(row), m_row(row) {
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        setCursor(Qt::PointingHandCursor);
        repaintOnGlassChanges(this);
        // Around the copy symbol, as around the icon buttons beside it.
        GlassFocusRing::attach(this, [this] {
            return GlassFocusRing::Shape{symbolBox(), GlassIconButtonStyle::cornerRadius(FieldRow::copyBox)};
        });
    }

    bool hasHeightForWidth() const override { return true; }
    // Adds up the parts that paintEvent() stacks: the label line, the gap and the value wrapped to
    // the text width, with the copy box's 28 as the least height. A change to the stacking has to
    // be made in both places, or the text no longer fits the height asked for.
    int heightForWidth(int width) const override {
        const double text = QFontMetricsF(labelFont()).height() + FieldRow::labelSpacing +
                            value(GlassEnvironment::current()).size(textWidth(width)).height();
        return static_cast<int>(std::ceil(std::max(text, FieldRow::copyBox)));
    }
    // The value's natural width counts only up to 360, so a long value wraps instead of asking for
    // a very wide row, while a longer label counts in full. A value 500 wide under a label 60 wide
    // gives 360 + 8 + 28 = 396.
    QSize sizeHint() const override {
        const GlassTextBlock text = value(GlassEnvironment::current());
        const double width = std::max(QFontMetricsF(labelFont()).horizontalAdvance(m_row->label()),
                                      std::min(text.naturalWidth(), 360.0));
        const int total = static_cast<int>(std::ceil(width + FieldRow::minimumGap + FieldRow::copyBox));
        return {total, heightForWidth(total)};
    }
    // The width leaves no room for text, only for the gap and the copy box. The height is taken at
    // the largest width a widget can have, where the value wraps least.
    QSize minimumSizeHint() const override {
        return {static_cast<int>(FieldRow::minimumGap + FieldRow::copyBox), heightForWidth(QWIDGETSIZE_MAX)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const GlassEnvironment environment = GlassEnvironment::current();
        const QFontMetricsF labelMetrics(labelFont());
        const GlassTextBlock text = value(environment);
        const double room = textWidth(width());
        const double contentHeight =
            labelMetrics.height() + FieldRow::labelSpacing + text.size(room).height();
        // Centres label and value as one block. If the block is taller than the button it starts
        // at 0, so that the label is not pushed off the top.
        const double top = std::max(0.0, (height() - contentHeight) / 2);

        painter.setFont(labelFont());
        painter.setPen(Glass::color(GlassToken::t4, environment));
        painter.drawText(QPointF(0, top + labelMetrics.ascent()),
                         labelMetrics.elidedText(m_row->label(), Qt::ElideRight, room));
        text.paint(painter, {0, top + labelMetrics.height() + FieldRow::labelSpacing}, room);

        SymbolImage::paint(painter, symbolBox(), QStringLiteral("square.on.square"), FieldRow::copySymbolSize,
                           Glass::color(GlassToken::t4, environment));
    }

private:
    // Clamped because a button narrower than 36, the gap plus the copy box, would otherwise give a
    // negative width.
    static double textWidth(int width) {
        return std::max(0.0, width - FieldRow::minimumGap - FieldRow::copyBox);
    }
    // Painting and the focus ring both use this square, which keeps the ring around the symbol. In
    // a button 60 high it starts 16 from the top.
    QRectF symbolBox() const {
        return {width() - FieldRow::copyBox, (height() - FieldRow::copyBox) / 2, FieldRow::copyBox,
                FieldRow::copyBox};
    }

    GlassTextBlock value(const GlassEnvironment& environment) const {
        const FieldRow::Options& options = m_row->options();
        const bool hidden = m_row->isValueHidden();
        // A concealed value keeps the mono face once revealed, so the eye button does not switch
        // the typeface.
        const QFont font = options.monospaced || options.concealed ? GlassFonts::mono(TextStyle::body)
                                                                   : GlassFonts::sans(TextStyle::body);
        GlassTextBlock text(FieldRow::shownText(m_row->value(), options, m_row->isRevealed(), environment),
                            font, Glass::color(GlassToken::t1, environment));
        text.setMaxLines(hidden ? FieldRow::hiddenLines : FieldRow::shownLines);
        return text;
    }

    FieldRow* m_row;
};

} // namespace

// Members are initialised in the order the class declares them, so label, value and options are
// set before CopyButton receives the row.
FieldRow::FieldRow(const QString& label, const QString& value, Options options, QWidget* parent)
    : QWidget(parent), m_label(label), m_value(value), m_options(std::move(options)),
      m_copy(new CopyButton(this)) {
    QHBoxLayout* layout = CopyRowLayout::make(*this, *m_copy, spacing);
    m_copy->setAccessibleDescription(copyHint(label));
    connect(m_copy, &QAbstractButton::clicked, this,
            [this] { emit copyRequested(m_value, m_label, m_options.sensitive || m_options.concealed); });
    if (m_options.concealed) {
        m_reveal = new GlassIconButton(QStringLiteral("eye"), false, revealSize, this);
        layout->addWidget(m_reveal, 0, Qt::AlignVCenter);
        connect(m_reveal, &QAbstractButton::clicked, this, &FieldRow::toggleReveal);
    }
    refresh();
}

bool FieldRow::hides(const Options& options, bool revealed) {
    return options.concealed && !revealed;
}

// The order of the tests matters. Hiding comes first, so no other option can bring the value out,
// and colorized comes before display, so a colorized row shows the real value even when a display
// text is set.
TextRuns FieldRow::shownText(const QString& value, const Options& options, bool revealed,
                             const GlassEnvironment& environment) {
    if (hides(options, revealed))
        return {{bullets, std::nullopt, std::nullopt}};
    if (options.colorized)
        return PasswordText::colorized(value, TextStyle::body, environment);
    const QString& text = options.display ? *options.display : value;
    if (options.monospaced || options.concealed)
        return {{PasswordText::breakable(text), std::nullopt, std::nullopt}};
    return {{text, std::nullopt, std::nullopt}};
}

QString FieldRow::spokenLabel(const QString& label, const QString& value, bool hidden) {
    return label + QStringLiteral(", ") + (hidden ? QStringLiteral("hidden") : value);
}

QString FieldRow::copyHint(const QString& label) {
    return QStringLiteral("Copies ") + label.toLower();
}

// Names what the next click does: a revealed "Password" gives "Hide password".
QString FieldRow::revealLabel(const QString& label, bool revealed) {
    return (revealed ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + label.toLower();
}

void FieldRow::toggleReveal() {
    m_revealed = !m_revealed;
    refresh();
    emit revealToggled(m_revealed);
}

// Runs at the end of the constructor, once the reveal button exists, and after each toggle. The
// accessible name holds the value itself while it is shown, so it has to be replaced as soon as
// the value is hidden again.
void FieldRow::refresh() {
    m_copy->setAccessibleName(spokenLabel(m_label, m_value, isValueHidden()));
    if (m_reveal) {
        m_reveal->setSystemImage(m_revealed ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
        m_reveal->setAccessibleName(revealLabel(m_label, m_revealed));
    }
    // Revealing can take the value from one line to as many as four, so the layout has to ask for
    // the height again; a repaint alone would keep the old one.
    m_copy->updateGeometry();
    m_copy->update();
}

} // namespace quiventra
