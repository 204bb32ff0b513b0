#pragma once

#include <QProxyStyle>

namespace quiventra {

class TimerSource;

// The application's style: the platform's, with the glass look for the part of Qt's own widgets that
// every screen shows and no glass widget replaces: the scroll bars of every scroll area, list and text
// editor, thin overlay bars (GlassScrollBarStyle) that show while their content scrolls or the
// pointer is on them (GlassScrollBarFader); the menus and menu bars, in the program's font and the
// glass colours (GlassMenuStyle), their entries laid out and drawn by the platform's style; disabled
// text in its disabled colour alone, never etched with a light copy beneath; and no
// caret in a glass field whose placeholder stands where the caret would. Its standard icons are the
// platform's, read when first drawn: reading one loads every image format plugin of Qt, and the main
// window's menu bar asks for one at start that it shows only when its menus do not fit.
class GlassStyle : public QProxyStyle {
    Q_OBJECT

public:
    // Makes it the application's style over the style in use, its bars hiding on `timers`, which
    // live as long as the application. Once is enough: later calls change nothing.
    static void install(TimerSource& timers);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& position, const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

private:
    GlassStyle(QStyle* base, TimerSource& timers) : QProxyStyle(base), m_timers(timers) {}

    TimerSource& m_timers;
};

} // namespace quiventra
