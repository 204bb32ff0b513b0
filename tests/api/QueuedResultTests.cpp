#include "tests/support/AwaitTask.h"

#include "QuiventraKit/model/QueuedResult.h"

#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <optional>

using namespace quiventra;
using namespace quiventra::test;

namespace {

QCoro::Task<> receive(QFuture<int> work, std::optional<int>& into) {
    into = co_await queuedResult(std::move(work));
}

} // namespace

// Work that ended before the co_await still hands its result over from the event loop: the call that
// started the wait returns first, whatever the scheduling of the worker.
TEST(QueuedResult, WorkThatEndedBeforeTheAwaitResumesFromTheEventLoop) {
    application();
    QFuture<int> work = QtConcurrent::run([] { return 7; });
    work.waitForFinished();
    std::optional<int> received;
    QCoro::Task<> receiving = receive(work, received);
    EXPECT_FALSE(received);
    EXPECT_FALSE(receiving.isReady());
    awaitTask(std::move(receiving));
    EXPECT_EQ(received, 7);
}
