#pragma once

#include "App/design/GlassEnvironment.h"

#include <QColor>
#include <QDateTime>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class QTimer;

namespace quiventra {

class CountdownRing;

// What the one-time-code row shows at one moment.
struct TOTPDisplay {
    QString code; // digits only, as copied
    int remaining = 0;
    int period = 0;

    // The code in two halves, the second the longer: "123 456", "123 4567", "1234 5678".
    QString grouped() const;
    // The last five seconds of a period.
    bool danger() const;
    // "One-time code 123456, 5 seconds left".
    QString spokenLabel() const;

    friend bool operator==(const TOTPDisplay&, const TOTPDisplay&) = default;
};

// The live one-time code of an item's authenticator key, recomputed every second from the key: the
// code in two halves over a draining countdown ring, in the danger colour for the last five seconds.
// One click anywhere on it asks for the code to be copied as a secret. An unreadable key shows one
// message in place and offers nothing to click.
class TOTPRow : public QWidget {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    static constexpr const char* invalidKeyMessage = "The authenticator key on this item is not valid.";

    // The first tick is now; the next ones follow every second from now.
    explicit TOTPRow(const QString& secret, Clock clock = &QDateTime::currentDateTimeUtc,
                     QWidget* parent = nullptr);

    // The key text parsed afresh at the clock's whole second; none when no code can be computed.
    static std::optional<TOTPDisplay> display(const QString& secret, qint64 unixTime);

    // t1, or the danger colour for the last five seconds.
    static QColor codeColor(const TOTPDisplay& display, const GlassEnvironment& environment);

    const std::optional<TOTPDisplay>& current() const { return m_display; }
    // The clickable code, or none while the key is unreadable.
    QAbstractButton* codeButton() const;
    CountdownRing* ring() const { return m_ring; }

    // One tick: recompute from the clock now. The row's own timer calls it every second.
    void tick();

signals:
    // The code to copy (digits only), with the label "Code"; always sensitive.
    void copyRequested(const QString& value, const QString& label, bool sensitive);

private:
    QString m_secret;
    Clock m_clock;
    std::optional<TOTPDisplay> m_display;
    QAbstractButton* m_button;
    CountdownRing* m_ring;
    QWidget* m_error;
    QTimer* m_timer;
};

} // namespace quiventra
