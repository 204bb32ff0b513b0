#pragma once

#include "tests/support/AwaitTask.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/model/json/JSONValue.h"
#include "QuiventraKit/platform/CurlHTTPTransport.h"
#include "tests/support/DevServerProcess.h"
#include "tests/support/ServerRequests.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

using quiventra::test::awaitTask;
using quiventra::test::headerOf;

// One dev server per test, a client of it, and readers of the server's request log.
class ServerTest : public ::testing::Test {
protected:
    explicit ServerTest(std::chrono::milliseconds resourceTimeout = std::chrono::seconds(10))
        : session(makeSession(resourceTimeout)),
          client(QUrl(QString::fromStdString(server.baseUrl())), session) {
        session->setRequestObserver([this](const quiventra::HTTPRequest& request) {
            std::lock_guard lock(mutex);
            timeouts.append(request.timeout);
        });
    }

    static std::shared_ptr<quiventra::NetworkSession> makeSession(std::chrono::milliseconds resourceTimeout) {
        quiventra::NetworkSession::Options options;
        options.resourceTimeout = resourceTimeout;
        return std::make_shared<quiventra::NetworkSession>(std::make_shared<quiventra::CurlHTTPTransport>(),
                                                           options);
    }

    // Queues a scripted reply (see devserver/README.md).
    void script(const quiventra::JSONObject& spec) const {
        server.scriptReply(quiventra::JSONValue(spec).serialized().toStdString());
    }

    QList<QJsonObject> requests() const { return quiventra::test::requestsTo(server, {}, {}); }

    std::chrono::milliseconds lastTimeout() {
        std::lock_guard lock(mutex);
        return timeouts.isEmpty() ? std::chrono::milliseconds(-1) : timeouts.last();
    }

    quiventra::test::DevServerProcess server;
    std::shared_ptr<quiventra::NetworkSession> session;
    quiventra::APIClient client;
    std::mutex mutex;
    QList<std::chrono::milliseconds> timeouts;
};

// The APIError a call fails with, or nothing when it succeeds.
template <typename Call> std::optional<quiventra::APIError> failureOf(Call call) {
    try {
        call();
    } catch (const quiventra::APIError& error) {
        return error;
    }
    return std::nullopt;
}

// Polls a condition that other threads make true (the server's request log, an exchange on the
// pool): true once it holds, false after half a minute.
inline bool eventually(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 3000; ++tries) {
        if (condition())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
