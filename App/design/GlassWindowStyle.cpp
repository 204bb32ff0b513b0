/*
 * Sets a window's translucency from the compositor's presence and adds or removes an event filter
 * that drags the window by its background. It can be applied repeatedly.
 */
#include "App/design/GlassWindowStyle.h"

#include "App/design/Appearance.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace quiventra {

namespace {

// Starts a window move when a left press reaches the window itself, after every widget under the
// pointer has passed it on.
class MoveByBackground : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        // The window handle is null until the native window exists.
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton || !window->windowHandle())
            return false;
        // True consumes the press; if the platform can't start a move, false lets the window
        // handle it.
        return window->windowHandle()->startSystemMove();
    }
};

} // namespace

void GlassWindowStyle::apply(QWidget* window, bool movableByBackground) {
    const bool seeThrough = Appearance::shared().compositorPresent();
    window->setAttribute(Qt::WA_TranslucentBackground, seeThrough);
    window->setAttribute(Qt::WA_NoSystemBackground, seeThrough);
    // The filter is a child of the window, so a second call finds it and doesn't install another.
    // Deleting it also uninstalls it.
    MoveByBackground* existing = nullptr;
    for (QObject* child : window->children())
        if (auto* filter = dynamic_cast<MoveByBackground*>(child))
            existing = filter;
    if (movableByBackground && !existing)
        window->installEventFilter(new MoveByBackground(window));
    else if (!movableByBackground && existing)
        delete existing;
}

} // namespace quiventra
