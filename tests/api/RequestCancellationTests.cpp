// A request's own cancellation, as the engine's lock uses it: the operation awaiting the request
// resumes at once with "cancelled", whatever the server does; the transport stops a read in flight,
// and lets a write run to its end, unawaited, so that what it carries still reaches the server; once
// cancelled, it sends nothing more.
#include "ServerFixture.h"

#include "QuiventraKit/api/RequestCancellation.h"
#include "QuiventraKit/model/VaultID.h"

#include <QThreadPool>
#include <QtConcurrent>

using namespace quiventra;

namespace {

class CancelledRequest : public ServerTest {
protected:
    // A request whose wait was cancelled still ends on the pool, where it reads the fixture's
    // session; a cancelled read ends at its first progress check.
    void TearDown() override { QThreadPool::globalInstance()->waitForDone(); }

    HTTPRequest request(QByteArray method, const char* path) const {
        HTTPRequest built;
        built.method = std::move(method);
        built.url = QByteArray::fromStdString(server.baseUrl()) + path;
        if (built.method != "GET")
            built.body = QByteArray("{}");
        built.cancellation = cancellation;
        return built;
    }
    // On a pool of the test's own, with a thread for each exchange whatever the machine's cores.
    QFuture<HTTPExchange> performOnWorker(HTTPRequest sent) {
        return QtConcurrent::run(&workers, [this, sent] { return session->perform(sent, 1 << 20); });
    }

    std::shared_ptr<RequestCancellation> cancellation = std::make_shared<RequestCancellation>();
    QThreadPool workers;
};

TEST_F(CancelledRequest, StopsARunningReadAndLetsAWriteEnd) {
    workers.setMaxThreadCount(2);
    script(JSONObject{{"path", "/api/v1/accounts/policy"}, {"delayMs", 60000}});
    script(JSONObject{{"method", "PUT"}, {"path", "/api/v1/items/held"}, {"delayMs", 300}, {"status", 503}});
    QFuture<HTTPExchange> read = performOnWorker(request("GET", "/api/v1/accounts/policy"));
    QFuture<HTTPExchange> write = performOnWorker(request("PUT", "/api/v1/items/held"));
    ASSERT_TRUE(eventually([&] { return requests().size() == 2; }));

    cancellation->cancel();
    read.waitForFinished(); // long before the server's reply
    EXPECT_EQ(read.result().ending, HTTPExchange::Ending::failed);
    EXPECT_EQ(read.result().failure, "The request was cancelled.");
    write.waitForFinished();
    EXPECT_EQ(write.result().ending, HTTPExchange::Ending::completed);
    EXPECT_EQ(write.result().status, 503);
}

TEST_F(CancelledRequest, ResumesTheAwaitingOperationAtOnceAndSendsNothingOnceCancelled) {
    script(JSONObject{{"path", "/api/v1/accounts/policy"}, {"delayMs", 60000}});
    client.setCancellation(cancellation);
    QCoro::Task<SignupPolicy> waiting = client.signupPolicy();
    ASSERT_TRUE(eventually([&] { return requests().size() == 1; }));
    cancellation->cancel();
    EXPECT_EQ(failureOf([&] { awaitTask(std::move(waiting)); }), APIError::cancelled());

    // Once cancelled, a request of the same client ends as it starts, a write too, and none is sent.
    EXPECT_EQ(failureOf([&] { awaitTask(client.signupPolicy()); }), APIError::cancelled());
    EXPECT_EQ(failureOf([&] {
                  awaitTask(client.putItem("token", VaultID::newID(), "{}", std::nullopt, std::nullopt));
              }),
              APIError::cancelled());
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(requests().size(), 1);
}

} // namespace
