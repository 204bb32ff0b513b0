/*
 * Prepares the shared state that glass widgets draw from and gives tests ways to change and
 * inspect it. A global environment sets the baseline before the first test; the Scoped classes
 * save a value when constructed and restore it when destroyed, so a test leaves the baseline as it
 * was. Gallery paints a widget into an image under such a scope, and the colour helpers compare
 * its pixels with blended expectations.
 */
#include "tests/design/GlassTestSupport.h"

#include "App/design/GlassFonts.h"
#include "App/design/GlassStyle.h"
#include "App/design/GlassTransition.h"
#include "App/design/PlatformAppearance.h"
#include "App/design/VexoTheme.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace quiventra::test {

namespace {

class DesignTestSetup : public ::testing::Environment {
public:
    void SetUp() override {
        // The paths are redirected before the shared appearance and theme are touched below, for
        // both formats, so that settings opened later use the temporary folder.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settings.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        GlassFonts::registerFonts();
        GlassStyle::install(glassTimers());
        // Every change of look completes at once, so renders show the state they are given.
        GlassTransition::setMotionEnabled(false);
        Appearance::shared().setValues({});
        VexoTheme::shared().setTrimValue(std::nullopt);
    }

private:
    // A member rather than a local of SetUp, because the folder is deleted with this object and
    // must last through the tests.
    QTemporaryDir m_settings;
};

// Runs during static initialisation, so the environment is registered before main starts the
// tests. GoogleTest takes ownership and deletes it.
[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new DesignTestSetup);

} // namespace

ManualTimerSource& glassTimers() {
    // Created on the first call, so SetUp and the tests share one source whatever the order of
    // static initialisation.
    static ManualTimerSource timers;
    return timers;
}

// The old values are saved in the initialiser, before the body replaces them. Nested scopes unwind
// in reverse order and so end at the outermost values.
ScopedAppearance::ScopedAppearance(Appearance::Values values) : m_saved(Appearance::shared().values()) {
    Appearance::shared().setValues(values);
}

ScopedAppearance::ScopedAppearance(ColorScheme scheme) : m_saved(Appearance::shared().values()) {
    Appearance::shared().setScheme(scheme);
}

ScopedAppearance::~ScopedAppearance() {
    Appearance::shared().setValues(m_saved);
}

ScopedCompositor::ScopedCompositor(bool running)
    : m_running(running), m_saved(Appearance::shared().values()) {
    // The probe reads m_running through this each time it is called. setRunning changes just the
    // flag; the appearance learns of it when it next asks.
    Appearance::shared().setCompositorProbe([this] { return m_running; });
}

ScopedCompositor::~ScopedCompositor() {
    // The probe holds a pointer to this object, so it has to be replaced before the object is
    // gone.
    Appearance::shared().setCompositorProbe(PlatformAppearance::compositorRuns);
    Appearance::shared().setValues(m_saved);
}

ScopedTrim::ScopedTrim(std::optional<TrimColor> trim) : m_saved(VexoTheme::shared().trim()) {
    VexoTheme::shared().setTrimValue(trim);
}

ScopedTrim::~ScopedTrim() {
    VexoTheme::shared().setTrimValue(m_saved);
}

QString Gallery::directory() {
    // The initialiser runs once, so the folder is created on the first call and later calls return
    // the stored path.
    static const QString path = [] {
        const QString dir = QStringLiteral(QUIVENTRA_BINARY_DIR "/gallery");
        QDir().mkpath(dir);
        return dir;
    }();
    return path;
}

QImage Gallery::render(QWidget& widget, ColorScheme scheme, QColor background) {
    // Must outlive the painting below; the image is finished before the old values return.
    const ScopedAppearance appearance(scheme);
    // A window a test has shown keeps its state (its active window and focus) as it is.
    if (!widget.isVisible()) {
        // Has to be set before show, or a real window would appear.
        widget.setAttribute(Qt::WA_DontShowOnScreen);
        widget.show();
    }
    // Lets pending layout and style events run, so the painted state is settled.
    QApplication::processEvents();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    // Leaving out DrawWindowBackground keeps the fill above visible wherever the widget paints
    // nothing.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

QString Gallery::save(const QImage& image, const QString& name) {
    const QString path = QDir(directory()).filePath(name + QStringLiteral(".png"));
    image.save(path);
    return path;
}

QImage Gallery::shoot(QWidget& widget, const QString& name, ColorScheme scheme, QColor background) {
    QImage image = render(widget, scheme, background);
    save(image, name + (scheme == ColorScheme::dark ? QStringLiteral("-dark") : QStringLiteral("-light")));
    return image;
}

QColor pixelAt(const QImage& image, QPointF point) {
    // Image pixels are device pixels: at a ratio of 2 the point (10.5, 4) reads pixel (21, 8).
    // Fractions are cut off.
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(static_cast<int>(point.x() * ratio), static_cast<int>(point.y() * ratio));
}

bool colorsNear(const QColor& actual, const QColor& expected, int tolerance) {
    const auto near = [tolerance](int a, int b) {
        return std::abs(a - b) <= tolerance;
    };
    return near(actual.red(), expected.red()) && near(actual.green(), expected.green()) &&
           near(actual.blue(), expected.blue()) && near(actual.alpha(), expected.alpha());
}

QString describe(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

// The result is opaque and the alpha of bottom is ignored. Half-transparent white over black gives
// 1 * 0.5 + 0 * 0.5 = 0.5 per channel. For several layers, nest the calls with the lowest layer
// innermost.
QColor over(const QColor& top, const QColor& bottom) {
    const double a = top.alphaF();
    const auto mix = [a](double t, double b) {
        return t * a + b * (1 - a);
    };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())), 1.0f);
}

} // namespace quiventra::test
