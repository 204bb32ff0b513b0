/*
 * Positions the accessories of a search line edit by hand and keeps the typed text clear of them.
 * A text change goes through refresh(), which settles whether the clear button or the hint shows,
 * and then on to placeAccessories(); a resize goes there directly. The order matters, because the
 * text margins are derived from whichever trailing widget is showing.
 */
#include "App/screens/vault/ListSearchField.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassTitleLabel.h"
#include "App/design/SymbolButton.h"
#include "App/design/SymbolView.h"
#include "App/model/CommandShortcuts.h"

#include <cmath>

namespace quiventra {

namespace {

// QLineEdit keeps one pixel of its own on each side of the text.
constexpr int lineEditMargin = 1;

} // namespace

ListSearchField::ListSearchField(QWidget* parent)
    : GlassField(10, parent),
      m_symbol(new SymbolView(QStringLiteral("magnifyingglass"), symbolSize, GlassToken::t4, this)),
      m_clear(new SymbolButton(QStringLiteral("xmark.circle.fill"), symbolSize, GlassToken::t4, this)),
      m_hint(new GlassTitleLabel(CommandShortcuts::find().toString(QKeySequence::NativeText),
                                 GlassFonts::mono(TextStyle::caption2, FontWeight::medium), GlassToken::t4,
                                 this)) {
    setObjectName(QStringLiteral("list.search"));
    setPlaceholderText(QStringLiteral("Search"));
    setAccessibleName(QStringLiteral("Search"));
    setVerbatim();
    setFixedHeight(static_cast<int>(fieldHeight));
    m_clear->setObjectName(QStringLiteral("list.search.clear"));
    m_clear->setAccessibleName(QStringLiteral("Clear search"));
    m_clear->setCursor(Qt::ArrowCursor);
    // Without this, clicking the button could take the keyboard focus out of the field.
    m_clear->setFocusPolicy(Qt::NoFocus);
    connect(m_clear, &QAbstractButton::clicked, this, &QLineEdit::clear);
    // Faded by its own painting: a graphics effect here would nest inside the one the root view fades
    // whole screens with, which Qt cannot paint.
    m_hint->setOpacity(0.7);
    m_hint->setAccessibleName(QString());
    // Clicks on the hint and the symbol go through to the field, so they place the cursor as a
    // click on empty space does.
    m_hint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_symbol->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QLineEdit::textChanged, this, &ListSearchField::refresh);
    // textChanged has not fired yet, so the starting state is set by hand.
    refresh();
}

void ListSearchField::refresh() {
    const bool hasText = !text().isEmpty();
    m_clear->setVisible(hasText);
    m_hint->setVisible(!hasText);
    placeAccessories();
}

void ListSearchField::resizeEvent(QResizeEvent* event) {
    GlassField::resizeEvent(event);
    placeAccessories();
}

void ListSearchField::placeAccessories() {
    const int middle = height() / 2;
    const int side = static_cast<int>(symbolSize);
    m_symbol->setGeometry(static_cast<int>(horizontalPadding), middle - side / 2, side, side);
    // isHidden() reads the widget's own flag, so the choice is right even before the field is on
    // screen, when isVisible() would be false for both.
    QWidget* trailing = m_clear->isHidden() ? static_cast<QWidget*>(m_hint) : m_clear;
    const QSize size = trailing == m_clear ? QSize(side, side) : m_hint->sizeHint();
    const int right = width() - static_cast<int>(horizontalPadding);
    trailing->setGeometry(right - size.width(), middle - size.height() / 2, size.width(), size.height());
    // 10 + 12 + 8 - 1 gives 29 pixels before the text.
    const int leading = static_cast<int>(horizontalPadding + symbolSize + spacing) - lineEditMargin;
    // With the clear button showing, its x is width - 22, so the room is 22 + 8 - 1 = 29; a wider
    // hint reserves more.
    const int trailingRoom = width() - trailing->x() + static_cast<int>(spacing) - lineEditMargin;
    setTextMargins(leading, 0, trailingRoom, 0);
}

} // namespace quiventra
