/*
 * Drives SyncPaging::fetchAll with a scripted list of pages in place of a server, and checks how
 * pages are joined and when the download is given up. FakeServer replays its pages and logs each
 * cursor, and the helpers turn a fetch into a value or an error a test can compare. A test must
 * script as many pages as the fetch will ask for, since the number of requests so far picks the
 * page.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultError.h"
#include "QuiventraKit/engine/sync/SyncPaging.h"
#include "tests/support/AwaitTask.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace quiventra;
using quiventra::test::awaitTask;

namespace {

// awaitTask runs an event loop, which wants an application object.
void ensureApplication() {
    // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are
    // static.
    static int argc = 1;
    static char name[] = "test_engine_sync";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QCoreApplication(argc, argv);
}

// The data length is given in characters: one byte each in UTF-8 for the default fill, two for
// U+00E9. The rows all share one ID, which does not matter here because paging joins lists without
// matching rows.
Row sizedRow(qint64 dataBytes, qint64 keyBytes = 0, QChar fill = 'x') {
    Row row;
    row.id = "r";
    row.data = QString(dataBytes, fill).toUtf8();
    if (keyBytes > 0)
        row.protectedKey = QByteArray(keyBytes, 'k');
    return row;
}

SyncResponse page(qint64 revision, bool hasMore, QList<Row> items = {}) {
    return SyncResponse(revision, std::move(items), {}, hasMore, {});
}

// Serves the given pages in order and records the cursor of every request.
struct FakeServer {
    QList<SyncResponse> pages;
    QList<qint64> cursors = {};

    SyncPaging::PageSource source() {
        // The cursor is logged first, so the first request reads index 0, and clearing the cursors
        // rewinds to the first page. The source points into this object, which must outlive the
        // fetch.
        return [this](qint64 cursor) -> QCoro::Task<SyncResponse> {
            cursors.append(cursor);
            co_return pages.at(cursors.size() - 1);
        };
    }
};

SyncResponse fetch(FakeServer& server, qint64 since, SyncPaging::Limits limits = {}) {
    ensureApplication();
    return awaitTask(SyncPaging::fetchAll(since, limits, server.source(), [] {}));
}

// True only for syncTooLarge. Another VaultError gives false, and exceptions of other types pass
// through to the test.
bool tooLarge(FakeServer& server, SyncPaging::Limits limits = {}) {
    try {
        fetch(server, 0, limits);
        return false;
    } catch (const VaultError& error) {
        return error.code() == VaultError::Code::syncTooLarge;
    }
}

// A fetch that succeeds gives an empty string, which matches none of the expected messages.
QString invalidResponseMessage(FakeServer& server, qint64 since) {
    try {
        fetch(server, since);
    } catch (const APIError& error) {
        EXPECT_EQ(error.status(), 200);
        EXPECT_EQ(error.code(), "invalid_response");
        return error.message();
    }
    return {};
}

} // namespace

// The cursors run 3, 7, 9: the start, then the revision of each page that announced more. The
// middle page has no rows but still moves the cursor.
TEST(SyncPaging, MergesPagesInOrderAndAsksFromEachPagesRevision) {
    FakeServer server{
        {page(7, true, {sizedRow(1)}), page(9, true), page(12, false, {sizedRow(2), sizedRow(3)})}};
    const SyncResponse merged = fetch(server, 3);
    EXPECT_EQ(server.cursors, (QList<qint64>{3, 7, 9}));
    EXPECT_EQ(merged.revision, 12);
    EXPECT_FALSE(merged.hasMore);
    ASSERT_EQ(merged.items.size(), 3);
    EXPECT_EQ(merged.items[2].data->size(), 3);
}

// Revision 2 is below the 40 asked from, yet it passes because the page does not announce more.
TEST(SyncPaging, ASinglePageIsReturnedAsItCameEvenBelowTheStartingRevision) {
    FakeServer server{{page(2, false, {sizedRow(5)})}};
    EXPECT_EQ(fetch(server, 40), page(2, false, {sizedRow(5)}));
}

TEST(SyncPaging, RowSizeCountsDataAndKeyInUtf8Bytes) {
    // Data and key share one limit. Half the limit in two-byte characters already fills it, so one
    // more key byte fails; counting characters would let that row through.
    const qint64 limit = SyncPaging::Limits{}.maxRowBytes;
    struct Case {
        const char* name;
        Row row;
        bool fails;
    } cases[] = {
        {"exactly the limit", sizedRow(limit - 100, 100), false},
        {"one byte over", sizedRow(limit - 100, 101), true},
        {"two-byte characters at the limit", sizedRow(limit / 2, 0, QChar(0xE9)), false},
        {"two-byte characters one over", sizedRow(limit / 2, 1, QChar(0xE9)), true},
    };
    for (const Case& c : cases) {
        FakeServer server{{page(1, false, {c.row})}};
        EXPECT_EQ(tooLarge(server), c.fails) << c.name;
    }
}

TEST(SyncPaging, RowAndByteTotalsRunAcrossPages) {
    // The second and third numbers are at work here: at most 4 rows and 250 bytes in total. 100 +
    // 100 + 50 just fits, while 51 in the last row makes 251. No page breaks either limit alone,
    // so the totals must carry over.
    const SyncPaging::Limits limits{100, 4, 250};
    struct Case {
        const char* name;
        QList<QList<Row>> pages;
        bool fails;
    } cases[] = {
        {"rows exactly at the count", {{sizedRow(1), sizedRow(1)}, {sizedRow(1), sizedRow(1)}}, false},
        {"one row over the count",
         {{sizedRow(1), sizedRow(1)}, {sizedRow(1), sizedRow(1), sizedRow(1)}},
         true},
        {"bytes exactly at the total", {{sizedRow(100), sizedRow(100)}, {sizedRow(50)}}, false},
        {"one byte over the total", {{sizedRow(100), sizedRow(100)}, {sizedRow(51)}}, true},
    };
    for (const Case& c : cases) {
        FakeServer server;
        // Page revisions rise from 1, so each page advances and only the limits can stop the
        // fetch.
        for (qsizetype i = 0; i < c.pages.size(); ++i)
            server.pages.append(page(i + 1, i + 1 < c.pages.size(), c.pages[i]));
        EXPECT_EQ(tooLarge(server, limits), c.fails) << c.name;
    }
}

TEST(SyncPaging, APageAnnouncingMoreMustAdvancePastTheRevisionItWasAskedFrom) {
    FakeServer first{{page(5, true)}};
    EXPECT_EQ(invalidResponseMessage(first, 5), "The server sent a sync page that does not advance.");
    // Moving from 5 to 6 is fine; the second page is asked from 6 and stays at 6, so it fails.
    FakeServer later{{page(6, true), page(6, true)}};
    EXPECT_EQ(invalidResponseMessage(later, 5), "The server sent a sync page that does not advance.");
    EXPECT_EQ(later.cursors, (QList<qint64>{5, 6}));
}

TEST(SyncPaging, StopsAtTheTwentyThousandthPageThatStillAnnouncesMore) {
    FakeServer endless;
    // Every page advances by one, which leaves the page count as the only reason to stop.
    for (int i = 1; i <= SyncPaging::maxPages; ++i)
        endless.pages.append(page(i, true));
    EXPECT_EQ(invalidResponseMessage(endless, 0), "The server sent too many sync pages.");
    EXPECT_EQ(endless.cursors.size(), SyncPaging::maxPages);

    endless.cursors.clear();
    // With the last page now final, the same number of pages is allowed.
    endless.pages.last().hasMore = false;
    EXPECT_EQ(fetch(endless, 0).revision, SyncPaging::maxPages);
}

TEST(SyncPaging, ACheckThatFailsAfterAPageDropsEverything) {
    FakeServer server{{page(1, true, {sizedRow(1)}), page(2, false)}};
    int pages = 0;
    // Throws on its second call. Both pages have been requested by then, so the check also runs
    // after the final page, and the caller gets no partial result.
    const auto check = [&pages] {
        if (++pages == 2)
            throw VaultError(VaultError::Code::locked);
    };
    ensureApplication();
    EXPECT_THROW(awaitTask(SyncPaging::fetchAll(0, {}, server.source(), check)), VaultError);
    EXPECT_EQ(server.cursors.size(), 2);
}
