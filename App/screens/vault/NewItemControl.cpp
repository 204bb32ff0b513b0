/*
 * Paints a split button itself and turns its clicks and menu choices into requests on the window
 * state. The filter and the folders are read when the user acts, so the button and its menu, built
 * once, need no update when either changes. sizeHint() and paintEvent() work from the same
 * constants, so a change to one has to be matched in the other.
 */
#include "App/screens/vault/NewItemControl.h"

#include "App/design/Glass.h"
#include "App/design/GlassFocusRing.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/SymbolImage.h"
#include "App/model/AppModel.h"
#include "App/model/CommandShortcuts.h"
#include "App/model/MacState.h"
#include "App/model/NewItemMenuItems.h"

#include <QMenu>
#include <QPainter>

#include <cmath>

namespace quiventra {

NewItemControl::NewItemControl(AppModel& app, MacState& state, QWidget* parent)
    : QToolButton(parent), m_app(app), m_state(state), m_hover(new HoverFade(this, 140)) {
    setObjectName(QStringLiteral("toolbar.new"));
    setAccessibleName(QStringLiteral("New Item"));
    setToolTip(CommandShortcuts::helpText(QStringLiteral("New item"), CommandShortcuts::newLogin()));
    // Splits the button in two: the menu part opens the menu, and a press elsewhere ends in
    // clicked().
    setPopupMode(QToolButton::MenuButtonPopup);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // paintEvent() draws nothing for the focus, so the ring attached here is what shows it.
    GlassFocusRing::attach(this, GlassFocusRing::capsule);

    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("toolbar.new.menu"));
    NewItemMenuItems::addTo(*menu,
                            [this](const ItemType& type) { m_state.newItem(type, m_app.vault().folders()); });
    menu->addSeparator();
    QAction* folder = menu->addAction(QStringLiteral("New Folder…"));
    folder->setObjectName(QStringLiteral("newItem.folder"));
    folder->setProperty("systemImage", QStringLiteral("folder.badge.plus"));
    connect(folder, &QAction::triggered, this, [this] {
        // nullopt stands for a new folder, as opposed to the renaming of an existing one.
        m_state.setFolderRequest(
            MacFolderRequest::make(std::nullopt, m_state.effectiveFilter().vaultID(m_app.vault().folders())));
    });
    setMenu(menu);
    connect(this, &QToolButton::clicked, this,
            [this] { m_state.newItem(primaryType(m_state), m_app.vault().folders()); });
    repaintOnGlassChanges(this);
}

ItemType NewItemControl::primaryType(const MacState& state) {
    const VaultFilter filter = state.effectiveFilter();
    // itemType() is read only once the filter is known to be a type filter. A type outside
    // allKnown() falls through to a login, as does a filter by vault or folder.
    if (filter.which() == VaultFilter::Case::type && ItemType::allKnown().contains(filter.itemType()))
        return filter.itemType();
    return ItemType::login;
}

QSize NewItemControl::sizeHint() const {
    // 9 + 12 + 5 + 8 + 6 = 40, so the button asks for 40 by 28. Rounding up keeps the symbols from
    // being cut off should a constant become fractional.
    const double width = leadingPadding + symbolSize + chevronGap + chevronSize + trailingPadding;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(controlHeight)};
}

void NewItemControl::paintEvent(QPaintEvent*) {
    // The environment is read on each paint, so a repaint is enough to pick up changed colors.
    const GlassEnvironment environment = GlassEnvironment::current();
    const auto token = [&](GlassToken t) {
        return Glass::color(t, environment);
    };
    const auto blend = [&](GlassToken on, GlassToken off) {
        // The resting color goes first and the hovered one second; the fade supplies the mix
        // between them.
        return m_hover->current(token(off), token(on));
    };
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    const QPainterPath capsule = GlassPaint::capsule(shape);
    painter.fillPath(capsule, blend(GlassToken::active, GlassToken::chipFill));
    // Half the height as the radius, 14 at a height of 28, makes the outline follow the capsule's
    // round ends.
    GlassPaint::strokeInside(painter, shape, shape.height() / 2,
                             blend(GlassToken::lineStrong, GlassToken::line), 0.5);
    const QColor foreground = token(GlassToken::t1);
    SymbolImage::paint(painter, QRectF(leadingPadding, 0, symbolSize, controlHeight), QStringLiteral("plus"),
                       symbolSize, foreground);
    // The chevron starts at 9 + 12 + 5 = 26 and ends at 34, which leaves the trailing padding of 6
    // within the width of 40.
    SymbolImage::paint(painter,
                       QRectF(leadingPadding + symbolSize + chevronGap, 0, chevronSize, controlHeight),
                       QStringLiteral("chevron.down"), chevronSize, foreground);
}

} // namespace quiventra
