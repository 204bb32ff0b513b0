#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>

#include <chrono>
#include <memory>
#include <optional>

namespace quiventra {

class RequestCancellation;

// One fully built request, ready for the network session: nothing in it is interpreted further.
struct HTTPRequest {
    QByteArray method;                            // "GET", "POST", "PUT" or "DELETE"
    QByteArray url;                               // encoded absolute address
    QList<QPair<QByteArray, QByteArray>> headers; // name, value; in the order they are sent
    std::optional<QByteArray> body;               // absent: the request carries no body at all
    // The body carries keys: the transport zeroes it in place (for every holder of its bytes) once it
    // is on its way, and at the latest when the exchange ends, so that no copy waits for the reply.
    // Only for a request that is never sent twice, as no request but a GET is.
    bool secretBody = false;
    std::chrono::milliseconds timeout{60000};
    // Stops the exchange of a read once cancelled (RequestCancellation); none: nothing does.
    std::shared_ptr<const RequestCancellation> cancellation;

    QByteArray header(const QByteArray& name) const;
};

// What came back from one exchange. The transport turns it into a result or an APIError.
struct HTTPExchange {
    enum class Ending {
        completed,  // a final reply was read in full (any status outside 3xx)
        redirected, // a 3xx reply; its body was not read
        tooLarge,   // the body (or its declared length) went over the byte limit
        failed,     // no usable reply: connection, time-out, protocol or reading failure
    };
    Ending ending = Ending::failed;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> headers; // of the final reply, names as sent
    QByteArray body;
    QString failure; // plain description of a failed exchange

    // Value of the first header with this name, matched without regard to case.
    std::optional<QByteArray> header(const QByteArray& name) const;
};

// A header value without the spaces and tabs HTTP allows around it.
QByteArray trimmedHeaderValue(QByteArrayView value);

} // namespace quiventra
