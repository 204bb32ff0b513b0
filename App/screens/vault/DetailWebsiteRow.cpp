/*
 * Shows one web address as a self-painted button that copies it, with a second button to open it
 * where a URL exists. The address button wraps its text through a text block made anew for each
 * measurement and each painting, and the layout asks it for the height that fits a width. Clicks
 * leave the row as signals; the row itself neither copies nor opens anything.
 */
#include "App/screens/vault/DetailWebsiteRow.h"

#include "App/design/CopyRowLayout.h"
#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTextBlock.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>

#include <cmath>

namespace quiventra {

namespace {

// The address over the whole width of the row, at most two lines; any point of it copies.
class AddressButton : public QAbstractButton {
public:
    AddressButton(const QString& entry, QWidget* parent) : QAbstractButton(parent) {
        setText(entry);
        setAccessibleName(entry);
        setAccessibleDescription(QStringLiteral("Copies the address"));
        setFont(GlassFonts::sans(TextStyle::body));
        setCursor(Qt::PointingHandCursor);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        repaintOnGlassChanges(this);
        GlassFocusRing::attach(this, GlassFocusRing::textRadius);
    }

    bool hasHeightForWidth() const override { return true; }
    // Measures with the same text width that paintEvent() uses, or lines would be cut. The font's
    // height is the lower bound, so an empty address still gets one line.
    int heightForWidth(int width) const override {
        const double height = block().size(textWidth(width)).height();
        return static_cast<int>(std::ceil(std::max(height, QFontMetricsF(font()).height())));
    }
    QSize sizeHint() const override {
        // The gap is added after the cap: a natural width of 100 gives 108, one of 500 gives 360 +
        // 8 = 368.
        const int width = static_cast<int>(
            std::ceil(std::min(block().naturalWidth(), 360.0) + DetailWebsiteRow::minimumGap));
        return {width, heightForWidth(width)};
    }
    QSize minimumSizeHint() const override {
        // Lets the row shrink to almost nothing in width, while the height is that of an address
        // with unlimited room.
        return {static_cast<int>(DetailWebsiteRow::minimumGap), heightForWidth(QWIDGETSIZE_MAX)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const GlassTextBlock text = block();
        const double room = textWidth(width());
        // Centres the text: 20 high in a height of 40 starts at 10. Text taller than the button
        // starts at 0, not above the edge.
        const double top = std::max(0.0, (height() - text.size(room).height()) / 2);
        text.paint(painter, {0, top}, room);
    }

private:
    // Keeps the gap free at the right; a width below 8 gives 0 rather than a negative room.
    static double textWidth(int width) { return std::max(0.0, width - DetailWebsiteRow::minimumGap); }
    GlassTextBlock block() const {
        GlassTextBlock text(this->text(), font(), Glass::current(GlassToken::t1));
        text.setMaxLines(DetailWebsiteRow::maxLines);
        return text;
    }
};

} // namespace

// `website` is moved from first, so the button must read m_website. This relies on m_website being
// declared before m_copy.
DetailWebsiteRow::DetailWebsiteRow(DetailWebsite website, QWidget* parent)
    : QWidget(parent), m_website(std::move(website)), m_copy(new AddressButton(m_website.entry, this)) {
    QHBoxLayout* layout = CopyRowLayout::make(*this, *m_copy, spacing);
    connect(m_copy, &QAbstractButton::clicked, this, [this] { emit copyRequested(m_website.entry); });
    if (m_website.openURL) {
        m_open = new GlassIconButton(QStringLiteral("arrow.up.right"), false, openSize, this);
        m_open->setAccessibleName(QStringLiteral("Open website"));
        layout->addWidget(m_open, 0, Qt::AlignVCenter);
        // The dereference holds because the button exists only with a URL, and m_website does not
        // change after construction.
        connect(m_open, &QAbstractButton::clicked, this, [this] { emit openRequested(*m_website.openURL); });
    }
}

} // namespace quiventra
