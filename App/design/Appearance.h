#pragma once

#include "App/design/ColorScheme.h"

#include <QObject>

#include <functional>

namespace quiventra {

// The system appearance settings every glass piece adapts to: light or dark, increased contrast and
// reduce transparency, plus whether a compositor can show what lies behind a translucent window.
// The shared instance reads the desktop's preferences when it is made and follows their changes;
// tests set the values directly. A compositor can start or stop at any time and announces neither:
// what needs to know whether one runs now asks again. A setter that changes nothing emits nothing.
class Appearance : public QObject {
    Q_OBJECT

public:
    struct Values {
        ColorScheme scheme = ColorScheme::light;
        bool increasedContrast = false;
        bool reduceTransparency = false;
        bool compositorPresent = false;

        friend bool operator==(const Values&, const Values&) = default;
    };

    explicit Appearance(Values initial, QObject* parent = nullptr);

    // The one instance of the process, made on first use from the desktop's settings.
    static Appearance& shared();

    const Values& values() const { return m_values; }
    ColorScheme scheme() const { return m_values.scheme; }
    bool isDark() const { return m_values.scheme == ColorScheme::dark; }
    bool increasedContrast() const { return m_values.increasedContrast; }
    bool reduceTransparency() const { return m_values.reduceTransparency; }
    bool compositorPresent() const { return m_values.compositorPresent; }

    // All values at once, with one change signal at most.
    void setValues(const Values& values);
    void setScheme(ColorScheme scheme);
    void setIncreasedContrast(bool on);
    void setReduceTransparency(bool on);
    void setCompositorPresent(bool present);

    // What checkCompositor() asks: the desktop for the shared instance, a test's stand-in, or none
    // (then the value stays as set).
    void setCompositorProbe(std::function<bool()> probe);
    // Asks whether a compositor runs now and keeps the answer as compositorPresent().
    bool checkCompositor();

signals:
    void changed();

private:
    Values m_values;
    std::function<bool()> m_compositorProbe;
};

} // namespace quiventra
