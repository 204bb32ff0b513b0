#pragma once

#include "tests/support/ServerRequests.h"

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/model/LocalizedError.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <string>

// Replies the server loses on a kept-alive connection before their first byte, and what the engine
// and the server's request log show of them.
namespace quiventra::test {

// From now on until the scripts are cleared, the server closes the connection of every request
// that matches without sending a byte: before handling it ("hangUp") or after ("commitThenHangUp").
inline void loseReplies(const DevServerProcess& server, const QString& method, const QString& pathPrefix,
                        const char* mode = "hangUp") {
    const QJsonObject script{{"method", method}, {"pathPrefix", pathPrefix}, {"times", 0}, {"mode", mode}};
    server.scriptReply(QJsonDocument(script).toJson(QJsonDocument::Compact).toStdString());
}

// How a call ended, in words: "done", "APIError <code>: <message>" or "<error's user text>".
template <typename Call> std::string outcomeOf(Call call) {
    try {
        call();
    } catch (const APIError& error) {
        return "APIError " + error.code().toStdString() + ": " + error.message().toStdString();
    } catch (const LocalizedError& error) {
        return error.errorDescription().toStdString();
    }
    return "done";
}

inline const std::string lostConnection = "APIError network: The network connection was lost.";

// Whether the first logged request with this method and path prefix came on a connection that
// had already carried an earlier logged request: the case in which libcurl would resend it.
inline bool cameOnAReusedConnection(const DevServerProcess& server, const QString& method,
                                    const QString& pathPrefix) {
    QList<qint64> earlier;
    for (const QJsonValue& request : loggedRequests(server)) {
        const qint64 connection = request["connection"].toInteger();
        if (request["method"].toString() == method && request["path"].toString().startsWith(pathPrefix))
            return earlier.contains(connection);
        earlier.append(connection);
    }
    return false;
}

} // namespace quiventra::test
