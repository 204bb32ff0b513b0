/*
 * Works out colour scheme, contrast and compositor presence from the desktop, and keeps the first
 * two current. Values come from the settings portal over D-Bus, with the GTK_THEME variable and
 * the application palette as fallbacks. readAhead() can start the slow portal calls on another
 * thread; readSession() then collects their result, or makes the calls itself when none were
 * started. After that, follow() passes later portal changes on to the Appearance through
 * settingChanged().
 */
#include "App/design/PlatformAppearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QGuiApplication>
#include <QPalette>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

namespace quiventra {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString schemeKey = QStringLiteral("color-scheme");
const QString contrastKey = QStringLiteral("contrast");
// A missing portal answers at once; a hung one must not hold up the start for long.
constexpr int portalTimeoutMs = 300;

// Unwraps the nested variants the portal's Read method puts around a value.
QVariant unwrap(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

// None when the bus is not connected, the call fails or times out, or the value is not a number;
// valuesOf() treats these alike, as the portal having said nothing.
std::optional<uint> readPortal(QDBusConnection& bus, const QString& key) {
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, QStringLiteral("Read"));
    call << appearanceGroup << key;
    const QDBusMessage reply = bus.call(call, QDBus::Block, portalTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    bool ok = false;
    const uint value = unwrap(reply.arguments().constFirst()).toUInt(&ok);
    return ok ? std::optional<uint>(value) : std::nullopt;
}

// What the portal states of the two settings.
struct PortalSettings {
    std::optional<uint> scheme;
    std::optional<uint> contrast;
};

// Hands the pending read from readAhead() to readSession(). It has no lock, so both belong on the
// same thread.
std::optional<QFuture<PortalSettings>>& settingsReadAhead() {
    static std::optional<QFuture<PortalSettings>> reading;
    return reading;
}

PortalSettings readSettings(QDBusConnection bus) {
    // Two blocking calls in a row, so a portal that hangs can cost up to 2 * 300 = 600 ms.
    return {readPortal(bus, schemeKey), readPortal(bus, contrastKey)};
}

// The values on this thread (the palette and the compositor are the GUI thread's) from what the
// portal stated.
Appearance::Values valuesOf(const PortalSettings& portal) {
    const QString gtkTheme = qEnvironmentVariable("GTK_THEME");
    Appearance::Values values;
    // The first source with an opinion wins: portal, then GTK_THEME, then the palette's window
    // colour. A portal value of 0 is no opinion, so with GTK_THEME "Adwaita:dark" the result is
    // dark. Without an application object the default of Values stays.
    if (auto scheme = portal.scheme ? PlatformAppearance::schemeFromPortal(*portal.scheme) : std::nullopt)
        values.scheme = *scheme;
    else if (auto fromTheme = PlatformAppearance::schemeFromGtkTheme(gtkTheme))
        values.scheme = *fromTheme;
    else if (qGuiApp)
        values.scheme = QGuiApplication::palette().color(QPalette::Window).lightness() < 128
                            ? ColorScheme::dark
                            : ColorScheme::light;
    // Either source can switch this on, and neither can overrule the other's yes.
    values.increasedContrast =
        portal.contrast.value_or(0) == 1 || PlatformAppearance::isHighContrastGtkTheme(gtkTheme);
    values.compositorPresent = PlatformAppearance::compositorRuns();
    return values;
}

} // namespace

std::optional<ColorScheme> PlatformAppearance::schemeFromPortal(uint value) {
    if (value == 1)
        return ColorScheme::dark;
    if (value == 2)
        return ColorScheme::light;
    // 0 and unknown numbers give none, which leaves the fallback to the caller: valuesOf() tries
    // other sources, settingChanged() takes light.
    return std::nullopt;
}

std::optional<ColorScheme> PlatformAppearance::schemeFromGtkTheme(const QString& theme) {
    // The variant follows the last colon: "Adwaita:dark" gives dark, while "Adwaita-dark" has no
    // colon and gives none.
    const qsizetype colon = theme.lastIndexOf(u':');
    if (colon < 0)
        return std::nullopt;
    const QStringView variant = QStringView(theme).sliced(colon + 1).trimmed();
    if (variant.compare(u"dark", Qt::CaseInsensitive) == 0)
        return ColorScheme::dark;
    if (variant.compare(u"light", Qt::CaseInsensitive) == 0)
        return ColorScheme::light;
    return std::nullopt;
}

bool PlatformAppearance::isHighContrastGtkTheme(const QString& theme) {
    return theme.contains(QLatin1String("HighContrast"), Qt::CaseInsensitive);
}

bool PlatformAppearance::compositorRuns() {
    if (!qGuiApp)
        return false;
    const QString platform = QGuiApplication::platformName();
    // A Wayland compositor is part of the display server itself, whereas under X11 one may or may
    // not be running and has to be looked for.
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform == QLatin1String("xcb"))
        return x11CompositorPresent();
    return false;
}

Appearance::Values PlatformAppearance::read(QDBusConnection bus) {
    return valuesOf(readSettings(std::move(bus)));
}

void PlatformAppearance::readAhead() {
    // Just the D-Bus calls run on the pool thread; the palette and compositor are left to
    // valuesOf() in readSession().
    settingsReadAhead() = QtConcurrent::run([] { return readSettings(QDBusConnection::sessionBus()); });
}

Appearance::Values PlatformAppearance::readSession() {
    // Takes the pending read out of its slot, so that it serves one call and a later one asks the
    // portal afresh. result() waits if the calls are still under way.
    const std::optional<QFuture<PortalSettings>> ahead = std::exchange(settingsReadAhead(), std::nullopt);
    return valuesOf(ahead ? ahead->result() : readSettings(QDBusConnection::sessionBus()));
}

// Being the target's child, the watcher is deleted along with it, so the reference does not
// outlive the Appearance.
PlatformAppearance::PlatformAppearance(Appearance& target) : QObject(&target), m_target(target) {}

void PlatformAppearance::follow(Appearance& target, QDBusConnection bus) {
    if (!bus.isConnected())
        return;
    // The slot's D-Bus variant argument must be a known type before the connection is made.
    qRegisterMetaType<QDBusVariant>();
    auto* watcher = new PlatformAppearance(target);
    // The slot is matched by its signature as text, so a change to settingChanged()'s parameters
    // must be repeated here; the compiler does not check it.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), watcher,
                SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void PlatformAppearance::settingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // The signal is sent for settings of other groups too.
    if (group != appearanceGroup)
        return;
    bool ok = false;
    const uint number = unwrap(value.variant()).toUInt(&ok);
    // A value that is not a number leaves the current appearance as it is.
    if (!ok)
        return;
    if (key == schemeKey) {
        // "No preference" falls back to light, as it does at start without a theme saying otherwise.
        m_target.setScheme(schemeFromPortal(number).value_or(ColorScheme::light));
    } else if (key == contrastKey) {
        m_target.setIncreasedContrast(number == 1);
    }
}

} // namespace quiventra
