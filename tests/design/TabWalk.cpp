#include "tests/design/TabWalk.h"

#include "tests/design/GlassTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace quiventra::test {

namespace {

// More stops than any window of the program has: a round that does not close is a fault.
constexpr int stopLimit = 200;

QImage picture(QWidget& window) {
    QApplication::processEvents();
    return window.grab().toImage();
}

// Whether a user sees the two pictures differ: a ring, a halo, a row's focus look, not the last bit
// of a colour under a widget painted again.
bool visiblyDiffer(const QImage& one, const QImage& other) {
    constexpr int channelStep = 40, pixelsSeen = 12;
    int seen = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y), b = other.pixel(x, y);
            if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                          std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))}) >= channelStep &&
                ++seen >= pixelsSeen)
                return true;
        }
    return false;
}

} // namespace

TabWalk::TabWalk(QWidget& window, Direction direction) {
    const Qt::Key key = direction == Direction::forward ? Qt::Key_Tab : Qt::Key_Backtab;
    const Qt::FocusReason reason =
        direction == Direction::forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;
    // The keys go to the active window; a window shown a moment ago may still be becoming it.
    if (!QTest::qWaitFor([&] { return QApplication::activeWindow() == &window; })) {
        ADD_FAILURE() << "the window to walk is not the active one";
        return;
    }
    for (int press = 0; press < stopLimit; ++press) {
        // Through the window system, as a key the user presses comes: a modal window blocks it, and
        // shortcuts see it first.
        QTest::keyClick(window.windowHandle(), key);
        QWidget* focused = window.focusWidget();
        if (!focused || (!m_stops.isEmpty() && focused == m_stops.first().widget))
            return;
        TabStop stop{focused, nameOf(*focused)};
        {
            const ScopedAppearance dark(ColorScheme::dark);
            stop.showsDark = focusShows(window, *focused);
        }
        {
            const ScopedAppearance light(ColorScheme::light);
            stop.showsLight = focusShows(window, *focused);
        }
        // Back as the key left it, for the next key.
        focused->setFocus(reason);
        m_stops.append(stop);
    }
    ADD_FAILURE() << "Tab did not come round the window in " << stopLimit << " stops";
}

// Leaves the focus taken away.
bool TabWalk::focusShows(QWidget& window, QWidget& focused) {
    focused.setFocus(Qt::TabFocusReason);
    const QImage with = picture(window);
    if (window.focusWidget() != &focused)
        ADD_FAILURE() << "the focus left " << nameOf(focused).toStdString() << " by itself during the walk";
    focused.clearFocus();
    const QImage without = picture(window);
    if (const QWidget* moved = window.focusWidget())
        ADD_FAILURE() << "the focus went to " << nameOf(*moved).toStdString() << " by itself during the walk";
    return visiblyDiffer(without, with);
}

QStringList TabWalk::unseen() const {
    QStringList names;
    for (const TabStop& stop : m_stops) {
        if (!stop.showsDark)
            names.append(stop.name + QStringLiteral(" (dark)"));
        if (!stop.showsLight)
            names.append(stop.name + QStringLiteral(" (light)"));
    }
    return names;
}

int TabWalk::indexOf(const QWidget* widget) const {
    for (qsizetype i = 0; i < m_stops.size(); ++i)
        if (widget && m_stops[i].widget == widget)
            return static_cast<int>(i);
    return -1;
}

QStringList TabWalk::names() const {
    QStringList names;
    for (const TabStop& stop : m_stops)
        names.append(stop.name);
    return names;
}

QString TabWalk::nameOf(const QWidget& widget) {
    if (!widget.objectName().isEmpty())
        return widget.objectName();
    QString own = QString::fromLatin1(widget.metaObject()->className());
    if (!widget.accessibleName().isEmpty())
        own += QStringLiteral(" \"%1\"").arg(widget.accessibleName());
    else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget);
             button && !button->text().isEmpty())
        own += QStringLiteral(" \"%1\"").arg(button->text());
    for (const QWidget* around = widget.parentWidget(); around; around = around->parentWidget())
        if (!around->objectName().isEmpty() && !around->objectName().startsWith(QLatin1String("qt_")))
            return around->objectName() + QStringLiteral(" > ") + own;
    return own;
}

} // namespace quiventra::test
