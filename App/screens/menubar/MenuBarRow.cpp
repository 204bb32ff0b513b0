/*
 * Shows one result of the popup as a wide open button followed by its copy buttons, over a rounded
 * fill that fades with the pointer. Clicks are only reported, as signals that carry m_item.
 * targetFill() gives the colour for the present state, and setHovering() notes the colour on view
 * before it changes that state and restarts the transition. paintEvent() then draws the blend that
 * currentFill() works out from the transition's progress.
 */
#include "App/screens/menubar/MenuBarRow.h"

#include "App/design/Glass.h"
#include "App/design/GlassFonts.h"
#include "App/design/GlassIconButton.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassTitleLabel.h"
#include "App/design/GlassTransition.h"
#include "App/design/ItemIcon.h"
#include "App/design/ItemRow.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace quiventra {

namespace {

// The icon, name and summary; the whole rectangle is the button.
class OpenButton : public QAbstractButton {
public:
    OpenButton(const VaultItem& item, QWidget* parent) : QAbstractButton(parent) {
        const QString name = ItemRow::displayName(item);
        setToolTip(QStringLiteral("Show in Quiventra"));
        setAccessibleName(QStringLiteral("Show ") + name + QStringLiteral(" in Quiventra"));
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(static_cast<int>(MenuBarRow::labelSpacing));
        layout->addWidget(new ItemIcon(item.type, item.name, MenuBarRow::iconSize), 0, Qt::AlignVCenter);
        auto* lines = new QVBoxLayout;
        lines->setSpacing(0);
        lines->addWidget(
            new GlassTitleLabel(name, GlassFonts::sans(TextStyle::body, FontWeight::medium), GlassToken::t1));
        // Without a subtitle no label is added, so no blank line is left under the name.
        if (const QString subtitle = item.subtitle(); !subtitle.isEmpty())
            lines->addWidget(
                new GlassTitleLabel(subtitle, GlassFonts::sans(TextStyle::caption), GlassToken::t3));
        layout->addLayout(lines, 1);
        layout->addSpacing(static_cast<int>(MenuBarRow::minimumGap));
        // Lets the mouse pass through the icon and labels, so the button gets the events over its
        // whole area. This has to follow the building of the layout, since it reaches just the
        // children that exist by then.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    QSize sizeHint() const override { return layout()->sizeHint(); }

protected:
    // QAbstractButton leaves this pure virtual, so a body is required. The row behind paints the
    // fill and the children draw themselves.
    void paintEvent(QPaintEvent*) override {}
};

} // namespace

MenuBarRow::MenuBarRow(const VaultItem& item, bool isFirst, QWidget* parent)
    : QWidget(parent), m_item(item), m_isFirst(isFirst), m_transition(new GlassTransition(this, hoverMs)),
      m_open(new OpenButton(item, this)) {
    setObjectName(QStringLiteral("menubar.row.") + item.id);
    // Makes both ends of the fade the same colour, so the first paint is right whatever progress
    // the transition reports.
    m_fromFill = targetFill();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(static_cast<int>(paddingX), static_cast<int>(paddingY),
                               static_cast<int>(paddingX), static_cast<int>(paddingY));
    layout->setSpacing(static_cast<int>(spacing));
    layout->addWidget(m_open, 1);
    connect(m_open, &QAbstractButton::clicked, this, [this] { emit openRequested(m_item); });
    const QString name = ItemRow::displayName(item);
    for (const MenuBarModel::CopyButton& spec : MenuBarModel::copyButtons(item, isFirst)) {
        auto* button = new GlassIconButton(spec.systemImage, false, copySize, this);
        button->setObjectName(spec.identifier);
        button->setToolTip(spec.help);
        button->setAccessibleName(spec.help + QStringLiteral(" for ") + name);
        // Copies the kind of value, because `spec` refers into a list that is gone after the loop.
        connect(button, &QAbstractButton::clicked, this,
                [this, what = spec.copy] { emit copyRequested(m_item, what); });
        layout->addWidget(button, 0, Qt::AlignVCenter);
        m_copyButtons.append(button);
    }
    repaintOnGlassChanges(this);
}

QColor MenuBarRow::targetFill() const {
    // Comes before the hover test, so the first row keeps its accent under the pointer.
    if (m_isFirst)
        return Glass::current(GlassToken::accentSoft);
    if (m_hovering)
        return Glass::current(GlassToken::hover);
    return Qt::transparent;
}

QColor MenuBarRow::currentFill() const {
    const QColor to = targetFill();
    const double t = m_transition->progress();
    if (t >= 1)
        return to;
    // A clear end takes the other end's colour, so a fade in or out changes only the opacity.
    const QColor from = m_fromFill.alpha() == 0 ? QColor(to.red(), to.green(), to.blue(), 0) : m_fromFill;
    // Fading out from alpha 40, `end` has the red, green and blue of `from` with alpha 0, so at t
    // = 0.5 the colour is unchanged and the alpha is about 20.
    const QColor end = to.alpha() == 0 ? QColor(from.red(), from.green(), from.blue(), 0) : to;
    const auto mix = [t](double a, double b) {
        return a + (b - a) * t;
    };
    return QColor::fromRgbF(float(mix(from.redF(), end.redF())), float(mix(from.greenF(), end.greenF())),
                            float(mix(from.blueF(), end.blueF())), float(mix(from.alphaF(), end.alphaF())));
}

void MenuBarRow::setHovering(bool hovering) {
    if (hovering == m_hovering)
        return;
    // Taken before m_hovering changes, while currentFill() still describes the running fade. If
    // the pointer leaves when a fade in has reached alpha 20, the fade out starts from 20 and does
    // not jump.
    m_fromFill = currentFill();
    m_hovering = hovering;
    m_transition->restart();
    update();
}

void MenuBarRow::enterEvent(QEnterEvent*) {
    setHovering(true);
}

void MenuBarRow::leaveEvent(QEvent*) {
    setHovering(false);
}

void MenuBarRow::paintEvent(QPaintEvent*) {
    const QColor fill = currentFill();
    if (fill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Inset at the sides but not at the top and bottom, so the fill keeps the full height of the
    // row.
    shape.addRoundedRect(QRectF(rect()).adjusted(fillInset, 0, -fillInset, 0), fillRadius, fillRadius);
    painter.fillPath(shape, fill);
}

} // namespace quiventra
