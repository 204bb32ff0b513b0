#pragma once

#include <QObject>

namespace quiventra {

// Whether the user's last press, anywhere in the application, was a key's or a pointer's. Qt gives
// the focus it hands on from a control that is hidden or disabled the reason Tab gives, after a
// click as after a key; this tells the two apart.
class LastInput : public QObject {
    Q_OBJECT

public:
    // Starts watching the application's input, once; what needs the answer calls it when it is made.
    static void watch();
    // False until a key is pressed while watched.
    static bool wasKeyboard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    static LastInput& shared();

    bool m_keyboard = false;
};

} // namespace quiventra
