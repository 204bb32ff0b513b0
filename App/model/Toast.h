#pragma once

#include <QString>
#include <QUuid>

namespace quiventra {

// A short message with a symbol, shown at the bottom of the window until the next one replaces it.
// Every toast has an id of its own, so the same text shown twice is two different toasts.
struct Toast {
    QUuid id;
    QString text;
    QString systemImage;

    // A toast with a fresh random id.
    static Toast make(QString text, QString systemImage);

    friend bool operator==(const Toast&, const Toast&) = default;
};

} // namespace quiventra
