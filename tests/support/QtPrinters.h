/*
 * Writes Qt strings, byte arrays and API errors as text, in the PrintTo form GoogleTest looks for;
 * quotes and control characters inside them are not escaped.
 */
#pragma once

#include "QuiventraKit/api/APIError.h"

#include <QByteArray>
#include <QString>

#include <ostream>

// Readable Qt values and API errors in test failure messages.
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << '"' << bytes.toStdString() << '"';
}
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const quiventra::APIError& error, std::ostream* os) {
    *os << "APIError(" << error.status() << ", " << error.code().toStdString() << ", \""
        << error.message().toStdString() << "\")";
}
