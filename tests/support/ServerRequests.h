#pragma once

#include "tests/support/DevServerProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>
#include <thread>

// What the local server logged of the requests it received (its request-log hook).
namespace quiventra::test {

// Every API request since the log was last cleared, oldest first.
inline QJsonArray loggedRequests(const DevServerProcess& server) {
    return QJsonDocument::fromJson(QByteArray::fromStdString(server.requestLog()))
        .object()["requests"]
        .toArray();
}

// The logged requests with this method (any when empty) whose path starts with the prefix.
inline QList<QJsonObject> requestsTo(const DevServerProcess& server, const QString& method,
                                     const QString& pathPrefix) {
    QList<QJsonObject> matching;
    for (const QJsonValue& request : loggedRequests(server)) {
        if ((method.isEmpty() || request["method"].toString() == method) &&
            request["path"].toString().startsWith(pathPrefix))
            matching.append(request.toObject());
    }
    return matching;
}

// Waits, in short steps, until the server logged more than `before` such requests: a request the
// caller no longer awaits has reached it. Whether it came within ten seconds.
inline bool awaitLogged(const DevServerProcess& server, const QString& method, const QString& pathPrefix,
                        qsizetype before) {
    for (int tries = 0; tries < 2000; ++tries) {
        if (requestsTo(server, method, pathPrefix).size() > before)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A header of a logged request as the server received it, its name matched without regard to case.
inline std::optional<QString> headerOf(const QJsonObject& request, const QString& name) {
    const QJsonObject headers = request["headers"].toObject();
    for (auto it = headers.begin(); it != headers.end(); ++it) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.value().toString();
    }
    return std::nullopt;
}

// A logged request's body, as JSON.
inline QJsonObject bodyOf(const QJsonObject& request) {
    return QJsonDocument::fromJson(request["body"].toString().toUtf8()).object();
}

// "METHOD path" of every logged request, in order.
inline QStringList serverRequests(const DevServerProcess& server) {
    QStringList result;
    for (const QJsonValue& request : loggedRequests(server))
        result.append(request["method"].toString() + ' ' + request["path"].toString());
    return result;
}

// The body of the last logged request.
inline QJsonObject lastRequestBody(const DevServerProcess& server) {
    const QJsonArray requests = loggedRequests(server);
    return requests.isEmpty() ? QJsonObject() : bodyOf(requests.last().toObject());
}

} // namespace quiventra::test
