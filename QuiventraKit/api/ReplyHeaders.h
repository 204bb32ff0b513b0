#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

#include <optional>

namespace quiventra {

// A reply's header block, read line by line as the network layer hands the lines over: a status
// line, "Name: value" lines, then a blank line. An interim (1xx) block is dropped when the next
// status line starts; once the final block has ended, further lines (trailers) are ignored.
class ReplyHeaders {
public:
    // Takes one line, with or without its line break. True when the line ended the final block.
    bool addLine(QByteArrayView line);

    bool isComplete() const { return m_complete; }
    // The three-digit code of the latest status line; 0 before one or when it has none.
    int status() const { return m_status; }
    // Names as sent, values without the spaces and tabs around them; lines without a name are left out.
    const QList<QPair<QByteArray, QByteArray>>& headers() const { return m_headers; }
    // What the first Content-Length header declares, when it reads as a length.
    std::optional<qint64> declaredLength() const;

private:
    int m_status = 0;
    bool m_complete = false;
    QList<QPair<QByteArray, QByteArray>> m_headers;
};

// Length declared by a Content-Length value: spaces and tabs trimmed at both ends, an optional sign,
// then decimal digits within the 64-bit range. Anything else declares nothing.
std::optional<qint64> parseContentLength(QByteArrayView value);

} // namespace quiventra
