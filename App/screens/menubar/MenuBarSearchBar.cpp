/*
 * Lays out and paints a one-line search field between a leading symbol and a clear button. The
 * constructor wires the parts into a loop: a click on the button empties the field, and the
 * field's own text signal then hides the button, so its visibility depends on the text alone.
 * Colours reach the field through its palette, which applyColors fills again when the appearance
 * or the trim changes, while the rounded background reads the current tokens at each paint.
 */
#include "App/screens/menubar/MenuBarSearchBar.h"

#include "App/design/Appearance.h"
#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"
#include "App/design/SymbolView.h"
#include "App/design/VexoTheme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>

namespace quiventra {

namespace {

// A lone symbol without any chrome of its own.
class PlainSymbolButton : public QAbstractButton {
public:
    PlainSymbolButton(const QString& systemImage, QWidget* parent) : QAbstractButton(parent) {
        // Kept as a dynamic property rather than a member; paintEvent reads the symbol's name back
        // from it.
        setProperty("systemImage", systemImage);
        setCursor(Qt::PointingHandCursor);
        // A click leaves the keyboard focus where it is, so typing can go on in the field after
        // clearing.
        setFocusPolicy(Qt::NoFocus);
        // 12 for the symbol plus 4 makes a 16 pixel square, 2 spare on each side.
        const int side = static_cast<int>(MenuBarSearchBar::symbolSize) + 4;
        setFixedSize(side, side);
        repaintOnGlassChanges(this);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        SymbolImage::paint(painter, rect(), property("systemImage").toString(), MenuBarSearchBar::symbolSize,
                           Glass::current(GlassToken::t4));
    }
};

} // namespace

MenuBarSearchBar::MenuBarSearchBar(QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit(this)),
      m_clear(new PlainSymbolButton(QStringLiteral("xmark.circle.fill"), this)) {
    setFixedHeight(static_cast<int>(height));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(static_cast<int>(inset), 0, static_cast<int>(inset), 0);
    layout->setSpacing(static_cast<int>(spacing));
    layout->addWidget(new SymbolView(QStringLiteral("magnifyingglass"), symbolSize, GlassToken::t4), 0,
                      Qt::AlignVCenter);

    m_field->setObjectName(QStringLiteral("menubar.search"));
    m_field->setPlaceholderText(QStringLiteral("Search vault"));
    m_field->setFrame(false);
    m_field->setFont(GlassFonts::sans(TextStyle::body));
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // Typed exactly: no prediction or automatic capitals.
    m_field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    layout->addWidget(m_field, 1);

    m_clear->setAccessibleName(QStringLiteral("Clear search"));
    // The field starts empty and textChanged reports only later changes, so the first state is set
    // by hand.
    m_clear->setVisible(false);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);
    connect(m_clear, &QAbstractButton::clicked, m_field, &QLineEdit::clear);
    // textChanged also fires for text set by code, so a query put in through setText shows the
    // button too.
    connect(m_field, &QLineEdit::textChanged, m_clear,
            [this](const QString& text) { m_clear->setVisible(!text.isEmpty()); });

    applyColors();
    connect(&Appearance::shared(), &Appearance::changed, this, &MenuBarSearchBar::applyColors);
    connect(&VexoTheme::shared(), &VexoTheme::trimChanged, this, &MenuBarSearchBar::applyColors);
}

void MenuBarSearchBar::applyColors() {
    QPalette palette = m_field->palette();
    // The field paints no background of its own, which lets the rounded fill from paintEvent show
    // through.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Glass::current(GlassToken::t1));
    palette.setColor(QPalette::PlaceholderText, Glass::current(GlassToken::t4));
    palette.setColor(QPalette::Highlight, Glass::current(GlassToken::accentSoft));
    palette.setColor(QPalette::HighlightedText, Glass::current(GlassToken::t1));
    m_field->setPalette(palette);
    // Setting the palette affects the field alone; the bar's own fill and edge need this repaint.
    update();
}

void MenuBarSearchBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, Glass::current(GlassToken::fieldFill));
    painter.setPen(QPen(Glass::current(GlassToken::lineStrong), 0.5));
    // A pen is centred on its path, so the 0.5 line is moved in by half its width, 0.25, to stay
    // inside the widget. The radius shrinks by the same amount, 10 to 9.75, to keep the corners
    // parallel to the fill.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
}

} // namespace quiventra
