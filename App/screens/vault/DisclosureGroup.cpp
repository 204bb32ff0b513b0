/*
 * Shows and hides a content widget below a clickable header. The expanded state is stored once, as
 * the checked state of the header button: a click or setExpanded() changes it, the toggled signal
 * carries it to the content's visibility, and isExpanded() reads it back. The header's chevron is
 * painted from the same state.
 */
#include "App/screens/vault/DisclosureGroup.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"

#include <QAbstractButton>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace quiventra {

namespace {

// The chevron and the label; the whole row toggles.
class DisclosureHeader : public QAbstractButton {
public:
    DisclosureHeader(const QString& label, QWidget* parent) : QAbstractButton(parent) {
        setText(label);
        setAccessibleName(label);
        // Without this a click would not flip the state, and setChecked() would have no effect.
        setCheckable(true);
        setFont(GlassFonts::sans(TextStyle::body, FontWeight::medium));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        repaintOnGlassChanges(this);
        GlassFocusRing::attach(this, GlassFocusRing::textRadius);
    }

    QSize sizeHint() const override {
        // Chevron, gap and label side by side: a label 61.3 wide gives 10 + 8 + 61.3 = 79.3,
        // rounded up to 80 so that it is not elided.
        const double width = DisclosureGroup::chevronSize + DisclosureGroup::headerSpacing +
                             QFontMetricsF(font()).horizontalAdvance(text());
        return {static_cast<int>(std::ceil(width)), static_cast<int>(DisclosureGroup::headerHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const double chevron = DisclosureGroup::chevronSize;
        // Centred vertically: in a height of 24 the chevron of 10 starts at 7. The label below
        // starts at 10 + 8 = 18.
        const QRectF box(0, (height() - chevron) / 2, chevron, chevron);
        SymbolImage::paint(painter, box,
                           isChecked() ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                           chevron, Glass::current(GlassToken::t3));
        painter.setPen(Glass::current(GlassToken::t1));
        const QRectF label = QRectF(rect()).adjusted(chevron + DisclosureGroup::headerSpacing, 0, 0, 0);
        painter.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, int(label.width())));
    }
};

} // namespace

DisclosureGroup::DisclosureGroup(const QString& label, QWidget* content, QWidget* parent)
    : QWidget(parent), m_header(new DisclosureHeader(label, this)), m_content(content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(static_cast<int>(contentGap));
    layout->addWidget(m_header);
    layout->addWidget(m_content);
    // Has to match the unchecked header by hand, since toggled is emitted on changes only. A
    // hidden widget takes no room in the layout.
    m_content->setVisible(false);
    connect(m_header, &QAbstractButton::toggled, m_content, &QWidget::setVisible);
}

bool DisclosureGroup::isExpanded() const {
    return m_header->isChecked();
}

void DisclosureGroup::setExpanded(bool expanded) {
    // Setting the state it already has emits nothing and leaves the content alone.
    m_header->setChecked(expanded);
}

} // namespace quiventra
