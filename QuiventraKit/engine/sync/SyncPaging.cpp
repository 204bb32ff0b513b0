/*
 * Downloads a sync page by page and joins the pages into one response. Each page's revision
 * becomes the cursor for the next request, while row and byte totals run across all pages. A
 * broken limit or a page that does not advance throws, so the caller gets the whole result or
 * none.
 */
#include "QuiventraKit/engine/sync/SyncPaging.h"

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/VaultError.h"

namespace quiventra::SyncPaging {

namespace {

qint64 utf8Length(const std::optional<QByteArray>& text) {
    return text ? text->size() : 0;
}

APIError invalidPage(const char* message) {
    return APIError(200, QStringLiteral("invalid_response"), QString::fromUtf8(message));
}

} // namespace

qint64 rowBytes(const Row& row) {
    return utf8Length(row.data) + utf8Length(row.protectedKey);
}

// The callables are taken by value so that the coroutine's frame keeps them alive while it is
// suspended.
QCoro::Task<SyncResponse> fetchAll(qint64 since, Limits limits, PageSource page, PageCheck afterPage) {
    SyncResponse merged;
    qint64 cursor = since;
    qint64 totalBytes = 0;
    for (int pageNumber = 1;; ++pageNumber) {
        SyncResponse received = co_await page(cursor);
        afterPage();

        // Sizes are added up before the lists are moved into merged below. A row or total exactly
        // at its limit still passes.
        for (const QList<Row>* rows : {&received.items, &received.folders, &received.vaults}) {
            for (const Row& row : *rows) {
                const qint64 size = rowBytes(row);
                if (size > limits.maxRowBytes)
                    throw VaultError(VaultError::Code::syncTooLarge);
                totalBytes += size;
            }
        }
        merged.items.append(std::move(received.items));
        merged.folders.append(std::move(received.folders));
        merged.vaults.append(std::move(received.vaults));
        const qint64 rowCount = merged.items.size() + merged.folders.size() + merged.vaults.size();
        if (rowCount > limits.maxRows || totalBytes > limits.maxTotalBytes)
            throw VaultError(VaultError::Code::syncTooLarge);

        if (!received.hasMore) {
            merged.revision = received.revision;
            merged.hasMore = false;
            co_return merged;
        }
        // Checked only when more pages follow: from cursor 10, a final page at revision 10 is
        // fine, but one that promises more must be at 11 or above, or the loop could repeat the
        // same request.
        if (received.revision <= cursor)
            throw invalidPage("The server sent a sync page that does not advance.");
        if (pageNumber == maxPages)
            throw invalidPage("The server sent too many sync pages.");
        cursor = received.revision;
    }
}

} // namespace quiventra::SyncPaging
