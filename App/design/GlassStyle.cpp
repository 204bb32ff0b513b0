/*
 * Wraps the platform's style and takes over scroll bars, menus and a few metrics, handing
 * everything else to QProxyStyle. For a scroll bar, measuring, hit testing and drawing all start
 * from the same knobTrack(), so what is clicked matches what is seen. polish() gives each scroll
 * bar a fader, which drawComplexControl() later asks for the current look; unpolish() removes it.
 * Menu entries are redirected through a changed palette and still drawn by the base style.
 */
#include "App/design/GlassStyle.h"

#include "App/design/DeferredIconEngine.h"
#include "App/design/GlassField.h"
#include "App/design/GlassMenuStyle.h"
#include "App/design/GlassPaint.h"
#include "App/design/GlassRepaint.h"
#include "App/design/GlassScrollBarFader.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOptionMenuItem>
#include <QStyleOptionSlider>

namespace quiventra {

namespace {

// Null for another control or an option of another type; the callers take that as the sign to use
// the base style.
const QStyleOptionSlider* scrollBarOption(QStyle::ComplexControl control, const QStyleOptionComplex* option) {
    return control == QStyle::CC_ScrollBar ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
}

// The elements whose options drawControl() recolours. The menu bar's empty area is not among them,
// as it is painted outright.
bool isMenuControl(QStyle::ControlElement element) {
    switch (element) {
    case QStyle::CE_MenuItem:
    case QStyle::CE_MenuScroller:
    case QStyle::CE_MenuTearoff:
    case QStyle::CE_MenuEmptyArea:
    case QStyle::CE_MenuBarItem:
        return true;
    default:
        return false;
    }
}

bool isMenu(const QWidget* widget) {
    return qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget);
}

// Set on a menu or menu bar once it wears the glass look.
constexpr char dressedProperty[] = "glassMenuLook";

QRectF knobTrack(const QStyleOptionSlider& bar) {
    return GlassScrollBarStyle::knobTrack(bar.rect, bar.orientation, bar.minimum, bar.maximum, bar.pageStep,
                                          bar.sliderPosition);
}

} // namespace

void GlassStyle::install(TimerSource& timers) {
    if (qobject_cast<GlassStyle*>(QApplication::style()))
        return;
    // A fresh base is created from the current style's name because setStyle() deletes the style
    // it replaces, so that one can't be wrapped. The proxy owns its base, and the application owns
    // the proxy.
    QApplication::setStyle(new GlassStyle(QStyleFactory::create(QApplication::style()->name()), timers));
}

int GlassStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent:
    case PM_ScrollView_ScrollBarOverlap: // the bar lies over the content's edge
        // The same number for extent and overlap, so a scroll area's viewport gives up no width to
        // the bar.
        return GlassScrollBarStyle::extent;
    case PM_ScrollBarSliderMin:
        return GlassScrollBarStyle::minimumKnobLength;
    case PM_ScrollView_ScrollBarSpacing:
        return 0;
    case PM_TextCursorWidth: // a line edit names itself only as the option's style object
        // The option's style object comes first; the widget counts only when there is no option. A
        // width of 0 hides the caret, and other fields get the base style's width.
        if (const auto* field = qobject_cast<const GlassField*>(option ? option->styleObject : widget);
            field && field->centresPlaceholder())
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

int GlassStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const {
    if (hint == SH_EtchDisabledText)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

// The whole bar is the groove; the pages lie before and after the knob; there are no arrows.
QRect GlassStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                 const QWidget* widget) const {
    const QStyleOptionSlider* bar = scrollBarOption(control, option);
    if (!bar)
        return QProxyStyle::subControlRect(control, option, part, widget);
    // The pages are cut from the rounded knob, not the exact one, so no gap or overlap of a pixel
    // appears between them. In a vertical bar from 0 to 99 with the knob at 20 to 49, the page
    // before is 20 high and the page after starts at 50 and is 99 - 49 = 50 high.
    const QRect knob = knobTrack(*bar).toRect();
    const bool vertical = bar->orientation == Qt::Vertical;
    const QRect& all = bar->rect;
    switch (part) {
    case SC_ScrollBarGroove:
        return all;
    case SC_ScrollBarSlider:
        return knob;
    case SC_ScrollBarSubPage:
        return vertical ? QRect(all.left(), all.top(), all.width(), knob.top() - all.top())
                        : QRect(all.left(), all.top(), knob.left() - all.left(), all.height());
    case SC_ScrollBarAddPage:
        return vertical ? QRect(all.left(), knob.bottom() + 1, all.width(), all.bottom() - knob.bottom())
                        : QRect(knob.right() + 1, all.top(), all.right() - knob.right(), all.height());
    // The arrow buttons end here: an empty rectangle leaves them no room.
    default:
        return {};
    }
}

QStyle::SubControl GlassStyle::hitTestComplexControl(ComplexControl control,
                                                     const QStyleOptionComplex* option,
                                                     const QPoint& position, const QWidget* widget) const {
    const QStyleOptionSlider* bar = scrollBarOption(control, option);
    if (!bar)
        return QProxyStyle::hitTestComplexControl(control, option, position, widget);
    // With nothing to scroll the bar is not drawn either, so it must not answer the pointer.
    if (!bar->rect.contains(position) || bar->maximum <= bar->minimum)
        return SC_None;
    for (const SubControl part : {SC_ScrollBarSlider, SC_ScrollBarSubPage, SC_ScrollBarAddPage})
        if (subControlRect(control, option, part, widget).contains(position))
            return part;
    // A point inside the bar that none of the three parts holds.
    return SC_ScrollBarGroove;
}

void GlassStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const {
    const QStyleOptionSlider* bar = scrollBarOption(control, option);
    if (!bar) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    if (bar->maximum <= bar->minimum)
        return;
    const GlassScrollBarFader* fader = GlassScrollBarFader::of(widget);
    // The fader knows more than the option does, so its look wins. A scroll bar drawn without one
    // gets a look worked out on the spot, with only the hover state taken from the option.
    const GlassScrollBarLook look =
        fader ? fader->currentLook()
              : GlassScrollBarStyle::resolve({true, bool(bar->state & State_MouseOver), false},
                                             GlassEnvironment::current());
    if (look.knob.alpha() == 0)
        return;
    // Only the painted shape takes the look's thickness. subControlRect() uses the track's knob as
    // it is, so a change of look leaves the clickable areas where they were.
    const QRectF knob = GlassScrollBarStyle::knobShape(knobTrack(*bar), bar->orientation, look.thickness);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillPath(GlassPaint::capsule(knob), look.knob);
    painter->restore();
}

void GlassStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const {
    switch (element) {
    case PE_PanelMenu:
        GlassMenuStyle::paintPanel(*painter, QRectF(option->rect), GlassEnvironment::current());
        return;
    case PE_FrameMenu: // the panel's edge is drawn with its fill
    case PE_PanelMenuBar:
        return;
    default:
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
}

// The platform's style lays out and draws the entries, in the glass colours.
void GlassStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const {
    if (element == CE_MenuBarEmptyArea) {
        GlassMenuStyle::paintBarLine(*painter, QRectF(option->rect), GlassEnvironment::current());
        return;
    }
    const auto* item =
        isMenuControl(element) ? qstyleoption_cast<const QStyleOptionMenuItem*>(option) : nullptr;
    // Also taken when a menu element comes with an option of another type: there is no palette to
    // swap, so the base style draws it unchanged.
    if (!item) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const GlassEnvironment environment = GlassEnvironment::current();
    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        GlassMenuStyle::paintSeparator(*painter, QRectF(item->rect), environment);
        return;
    }
    // The option is const and belongs to the caller, so the palette is changed in a copy.
    QStyleOptionMenuItem glass = *item;
    glass.palette = GlassMenuStyle::palette(glass.palette, element == CE_MenuBarItem, environment);
    QProxyStyle::drawControl(element, &glass, painter, widget);
}

// Asked later with what it was asked now: the option's common part (its direction, say) and the
// widget, while it lives.
QIcon GlassStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const {
    // The icon may outlive the style, so the base is held weakly; once it is gone the icon comes
    // out empty.
    const QPointer<QStyle> base = baseStyle();
    // Kept by value, because the caller's option may be gone by the time the icon is first drawn.
    std::optional<QStyleOption> asked;
    if (option)
        asked = *option;
    const QPointer<const QWidget> from = widget;
    return QIcon(new DeferredIconEngine([base, icon, asked, from] {
        return base ? base->standardIcon(icon, asked ? &*asked : nullptr, from) : QIcon();
    }));
}

void GlassStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // A widget can be polished more than once; the property keeps the font and the repaint hook
    // from being applied again.
    if (isMenu(widget) && !widget->property(dressedProperty).toBool()) {
        widget->setProperty(dressedProperty, true);
        widget->setFont(GlassMenuStyle::font());
        repaintOnGlassChanges(widget);
        return;
    }
    auto* bar = qobject_cast<QScrollBar*>(widget);
    // One fader for each bar: a repeated polish finds the first and stops.
    if (!bar || GlassScrollBarFader::of(bar))
        return;
    // Drawn over the content, which shows around and through the knob.
    bar->setAttribute(Qt::WA_OpaquePaintEvent, false);
    // Makes Qt repaint the bar when the pointer enters or leaves it.
    bar->setAttribute(Qt::WA_Hover);
    new GlassScrollBarFader(bar, m_timers);
}

// Undoes the scroll bar's part of polish(). Menus keep their font and their property, so a later
// polish passes over them. Deleting is harmless when the bar has no fader.
void GlassStyle::unpolish(QWidget* widget) {
    if (auto* bar = qobject_cast<QScrollBar*>(widget)) {
        delete GlassScrollBarFader::of(bar);
        bar->setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QProxyStyle::unpolish(widget);
}

} // namespace quiventra
