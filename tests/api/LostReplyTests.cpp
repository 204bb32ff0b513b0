#include "ServerFixture.h"
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIClient.h"

#include <gtest/gtest.h>

using namespace quiventra;

// Replies lost on a kept-alive connection before their first byte. libcurl sends such a request
// again on a new connection by itself; the transport lets it do so only for a GET.
namespace {

class LostReply : public ServerTest {
protected:
    static APIClient::Operation policy() { return APIClient::Operation::make("GET", "accounts/policy"); }

    // The number of the server connection each logged request came on, in arrival order.
    QList<qint64> connections() const {
        QList<qint64> numbers;
        for (const QJsonObject& request : requests())
            numbers.append(request["connection"].toInteger());
        return numbers;
    }
};

} // namespace

TEST_F(LostReply, ConsecutiveRequestsShareOneConnection) {
    for (int i = 0; i < 10; ++i)
        client.send(policy());
    const QList<qint64> seen = connections();
    ASSERT_EQ(seen.size(), 10);
    EXPECT_EQ(seen.count(seen.first()), 10);
}

TEST_F(LostReply, AWriteIsSentOnceAndFailsAsTheNetworkFailureItIs) {
    for (const char* method : {"POST", "PUT", "DELETE"}) {
        for (const char* mode : {"hangUp", "commitThenHangUp"}) {
            server.clearRequestLog();
            client.send(policy()); // leaves a connection open for the write
            script(JSONObject{{"method", method}, {"path", "/api/v1/items/lost"}, {"mode", mode}});
            const auto error = failureOf([&] {
                client.send(APIClient::Operation::make(method, "items/lost", QString("token"), "{}"));
            });
            ASSERT_TRUE(error) << method << " " << mode;
            EXPECT_EQ(*error, APIError(0, "network", "The network connection was lost."))
                << method << " " << mode;
            const QList<qint64> seen = connections();
            ASSERT_EQ(seen.size(), 2) << method << " " << mode << ": the write arrived more than once";
            EXPECT_EQ(seen[1], seen[0]) << "the write did not reuse the connection";
        }
    }
}

TEST_F(LostReply, AReadIsSentAgainOnANewConnection) {
    client.send(policy());
    script(JSONObject{{"method", "GET"}, {"path", "/api/v1/accounts/policy"}, {"mode", "hangUp"}});
    EXPECT_NO_THROW(client.send(policy()));
    const QList<qint64> seen = connections();
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_NE(seen[2], seen[1]);
}
