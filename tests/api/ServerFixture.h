#pragma once

#include "QtPrinters.h"
#include "tests/support/AwaitTask.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/model/JSONValue.h"
#include "tests/support/DevServerProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

using quiventra::test::awaitTask;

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
        return std::make_shared<quiventra::NetworkSession>(options);
    }

    // Queues a scripted reply (see devserver/README.md).
    void script(const quiventra::JSONObject& spec) const {
        server.scriptReply(quiventra::JSONValue(spec).serialized().toStdString());
    }

    QList<quiventra::JSONObject> requests() const {
        const quiventra::JSONObject log =
            quiventra::JSONValue::parseObject(QByteArray::fromStdString(server.requestLog()));
        QList<quiventra::JSONObject> list;
        for (const quiventra::JSONValue& entry : *log.value("requests")->asArray())
            list.append(*entry.asObject());
        return list;
    }

    // A request header as the server received it, matched without regard to case.
    static std::optional<QString> header(const quiventra::JSONObject& request, const QString& name) {
        for (const auto& [key, value] : request.value("headers")->asObject()->pairs())
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return *value.asString();
        return std::nullopt;
    }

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
