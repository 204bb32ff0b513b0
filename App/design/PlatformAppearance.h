#pragma once

#include "App/design/Appearance.h"

#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <optional>

namespace quiventra {

// The desktop's appearance preferences on Linux, where Qt 6.4 has no colour-scheme interface. The
// scheme comes from the freedesktop settings portal ("org.freedesktop.appearance" "color-scheme"),
// else from a GTK_THEME ending in ":dark", else from the lightness of the palette's window colour;
// increased contrast from the portal's "contrast" or a high-contrast GTK theme. No Linux desktop
// publishes a reduce-transparency setting, so it starts off. A compositor is assumed on Wayland and
// looked up on X11 (the _NET_WM_CM_Sn selection); other platforms, offscreen included, have none.
class PlatformAppearance : public QObject {
    Q_OBJECT

public:
    // The portal is asked on `bus`, the session bus unless a test names another.
    static Appearance::Values read(QDBusConnection bus = QDBusConnection::sessionBus());
    // Starts asking the portal on the session bus on a worker, for the next readSession(): making
    // the session bus's connection (where no bus is given, a bus launched for the program) then
    // takes its time there rather than when the first window is made.
    static void readAhead();
    // read() on the session bus, with what readAhead() found.
    static Appearance::Values readSession();
    // Whether a compositor draws the desktop now: on Wayland always; on X11 whether a compositing
    // manager holds the screen's selection; elsewhere, offscreen included, never.
    static bool compositorRuns();
    // Keeps `target` in step with the portal's change signals for the life of the target.
    static void follow(Appearance& target, QDBusConnection bus = QDBusConnection::sessionBus());

    // The portal's "color-scheme": 1 prefers dark, 2 prefers light, anything else states nothing.
    static std::optional<ColorScheme> schemeFromPortal(uint value);
    // A GTK_THEME value such as "Adwaita:dark"; nothing when it names no variant.
    static std::optional<ColorScheme> schemeFromGtkTheme(const QString& theme);
    static bool isHighContrastGtkTheme(const QString& theme);

private:
    explicit PlatformAppearance(Appearance& target);

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    Appearance& m_target;
};

// Whether an X11 compositing manager owns the screen's _NET_WM_CM_Sn selection; false off X11.
bool x11CompositorPresent();

} // namespace quiventra
