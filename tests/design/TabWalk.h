#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace quiventra::test {

// One stop of the keyboard focus on a round of Tab through a window.
struct TabStop {
    QPointer<QWidget> widget;
    // The widget's name, or what it is called inside the nearest named widget around it.
    QString name;
    // Whether the window looks different with the focus there than with no focus at all.
    bool showsDark = false, showsLight = false;
};

// Once round a window with Tab (or Shift+Tab) from where its focus is, as a keyboard user goes,
// until the focus is back at the first stop. At each stop the window is drawn, in dark and in light,
// with the focus there and with the focus taken away: a stop whose pictures agree is one the user
// cannot see (comparing with the picture before the key would let the previous stop's ring going
// away hide it). The window must be settled first: a focus that moves by itself while a stop is
// drawn fails the test.
class TabWalk {
public:
    enum class Direction { forward, backward };

    explicit TabWalk(QWidget& window, Direction direction = Direction::forward);

    const QList<TabStop>& stops() const { return m_stops; }
    // The stops that show nothing, as "name (dark)" and "name (light)".
    QStringList unseen() const;
    // Where Tab reached the widget on the round; -1 when it never did.
    int indexOf(const QWidget* widget) const;
    QStringList names() const;

    static QString nameOf(const QWidget& widget);

private:
    static bool focusShows(QWidget& window, QWidget& focused);

    QList<TabStop> m_stops;
};

} // namespace quiventra::test
