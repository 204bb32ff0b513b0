// Closing the live transport, as an engine does when it goes: every running exchange ends at once
// as cancelled, even one whose reply the server holds back far longer than the test runs, and every
// later one fails at once without reaching the server.
#include "ServerFixture.h"

#include <QThreadPool>
#include <QtConcurrent>

using namespace quiventra;

namespace {

const APIError cancelled(0, "network", "The request was cancelled.");

class ClosingTransport : public ServerTest {
protected:
    static APIClient::Operation policy() {
        return {"GET", QStringLiteral("accounts/policy"), std::nullopt, {}, std::nullopt, {}};
    }
    // On a pool of the test's own, which has a thread for each held exchange (setMaxThreadCount)
    // whatever the machine's cores.
    QFuture<std::optional<APIError>> sendOnWorker() {
        return QtConcurrent::run(&workers,
                                 [client = client] { return failureOf([&] { client.send(policy()); }); });
    }

    QThreadPool workers;
};

TEST_F(ClosingTransport, EndsEveryRunningExchangeAtOnceAndSendsNoneAfter) {
    constexpr int held = 3;
    script(JSONObject{{"path", "/api/v1/accounts/policy"}, {"delayMs", 60000}, {"times", held}});
    QList<QFuture<std::optional<APIError>>> running;
    workers.setMaxThreadCount(held);
    for (int i = 0; i < held; ++i)
        running.append(sendOnWorker());
    ASSERT_TRUE(eventually([&] { return requests().size() == held; }));

    session->close();
    for (QFuture<std::optional<APIError>>& exchange : running) {
        exchange.waitForFinished();
        EXPECT_EQ(exchange.result(), cancelled);
    }

    EXPECT_EQ(failureOf([&] { client.send(policy()); }), cancelled);
    EXPECT_EQ(requests().size(), held) << "nothing was sent after the close";
}

TEST_F(ClosingTransport, ClosesBeforeAnyExchangeAndAgain) {
    session->close();
    session->close();
    EXPECT_EQ(failureOf([&] { client.send(policy()); }), cancelled);
    EXPECT_TRUE(requests().isEmpty());
}

} // namespace
