/*
 * Lets a line edit's Return key run an action before the field itself sees the key, by means of an
 * event filter.
 */
#include "App/screens/FieldReturn.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace quiventra {

namespace {

class ReturnFilter : public QObject {
public:
    // The filter is a child of the field and is deleted with it, so whatever the action captures
    // must live as long as the field.
    ReturnFilter(QLineEdit* field, std::function<bool()> action)
        : QObject(field), m_action(std::move(action)) {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        // True ends the event here; false lets the field handle it as usual.
        return m_action();
    }

private:
    std::function<bool()> m_action;
};

} // namespace

void FieldReturn::handle(QLineEdit* field, std::function<bool()> action) {
    new ReturnFilter(field, std::move(action));
}

} // namespace quiventra
