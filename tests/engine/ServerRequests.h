#pragma once

#include "tests/support/DevServerProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace quiventra::test {

// "METHOD path" of every API request the server saw since its log was last cleared, in order.
inline QStringList serverRequests(const DevServerProcess& server) {
    QStringList result;
    const QJsonArray requests = QJsonDocument::fromJson(QByteArray::fromStdString(server.requestLog()))
                                    .object()["requests"]
                                    .toArray();
    for (const QJsonValue& request : requests)
        result.append(request["method"].toString() + ' ' + request["path"].toString());
    return result;
}

// The body of the last request the server saw, as JSON.
inline QJsonObject lastRequestBody(const DevServerProcess& server) {
    const QJsonArray requests = QJsonDocument::fromJson(QByteArray::fromStdString(server.requestLog()))
                                    .object()["requests"]
                                    .toArray();
    if (requests.isEmpty())
        return {};
    return QJsonDocument::fromJson(requests.last()["body"].toString().toUtf8()).object();
}

} // namespace quiventra::test
