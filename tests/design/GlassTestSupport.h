#pragma once

#include "App/design/Appearance.h"
#include "App/design/ColorScheme.h"
#include "QuiventraKit/tools/TrimColor.h"
#include "tests/security/ManualTimerSource.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <optional>

class QWidget;

// Shared by every test program that draws glass widgets. Linking it gives the program, before any
// test runs, user settings in a private folder (so the shared theme never touches the real ones), the
// bundled fonts, the glass style over manual timers, a fixed light appearance without contrast,
// transparency changes or compositor, and no motion: every change of look is complete at once.
namespace quiventra::test {

// The timers of the glass style (scroll bars hide on them), moved on by the tests.
ManualTimerSource& glassTimers();

// Sets the shared appearance for one scope and puts the previous values back at its end.
class ScopedAppearance {
public:
    explicit ScopedAppearance(Appearance::Values values);
    explicit ScopedAppearance(ColorScheme scheme);
    ~ScopedAppearance();
    ScopedAppearance(const ScopedAppearance&) = delete;
    ScopedAppearance& operator=(const ScopedAppearance&) = delete;

private:
    Appearance::Values m_saved;
};

// Stands in for the desktop's compositor for one scope: the shared appearance asks this whether one
// runs, and the test starts and stops it. At the end the desktop answers again and the appearance's
// values are put back.
class ScopedCompositor {
public:
    explicit ScopedCompositor(bool running);
    ~ScopedCompositor();
    ScopedCompositor(const ScopedCompositor&) = delete;
    ScopedCompositor& operator=(const ScopedCompositor&) = delete;

    void setRunning(bool running) { m_running = running; }

private:
    bool m_running;
    Appearance::Values m_saved;
};

// Sets the shared theme's trim (in memory only) for one scope.
class ScopedTrim {
public:
    explicit ScopedTrim(std::optional<TrimColor> trim);
    ~ScopedTrim();
    ScopedTrim(const ScopedTrim&) = delete;
    ScopedTrim& operator=(const ScopedTrim&) = delete;

private:
    std::optional<TrimColor> m_saved;
};

// Renders widgets into images and PNG files under <build>/gallery/, the way a reviewer looks at them.
class Gallery {
public:
    // <build tree>/gallery, created on first use.
    static QString directory();

    // Lays the widget out at its current size (shown off screen) and paints it in the given scheme
    // over `background` (transparent by default). The appearance is restored afterwards.
    static QImage render(QWidget& widget, ColorScheme scheme, QColor background = Qt::transparent);
    // Writes <directory>/<name>.png; gives the file's path.
    static QString save(const QImage& image, const QString& name);
    // Renders in the scheme and saves it as <name>-dark.png or <name>-light.png.
    static QImage shoot(QWidget& widget, const QString& name, ColorScheme scheme,
                        QColor background = Qt::transparent);
};

// The colour of the pixel under a point in logical coordinates.
QColor pixelAt(const QImage& image, QPointF point);

// Whether two colours agree within `tolerance` on every channel, alpha included (0 to 255 scale).
bool colorsNear(const QColor& actual, const QColor& expected, int tolerance = 2);

// A colour as "rgba(r, g, b, a)" for failure messages.
QString describe(const QColor& color);

// `top` composited over an opaque `bottom` (source-over), as painting one fill on another gives.
QColor over(const QColor& top, const QColor& bottom);

} // namespace quiventra::test
