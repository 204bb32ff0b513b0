#pragma once

#include "QuiventraKit/api/SyncResponse.h"
#include "QuiventraKit/engine/VaultLimits.h"

#include <QCoro/QCoroTask>

#include <functional>

// Downloading every row changed after a revision, page by page, within the sync limits.
namespace quiventra::SyncPaging {

// The most pages one download asks for.
inline constexpr int maxPages = 20000;

// The bounds on what one download may hold, checked as each page arrives.
struct Limits {
    qint64 maxRowBytes = VaultLimits::maxRowBytes;     // data + protected key of one row, UTF-8 bytes
    qint64 maxRows = VaultLimits::maxRows;             // rows of all kinds over all pages
    qint64 maxTotalBytes = VaultLimits::maxTotalBytes; // row bytes over all pages
};

// Asks the server for the page after `cursor`.
using PageSource = std::function<QCoro::Task<SyncResponse>(qint64 cursor)>;
// Runs as each page arrives, before it is used; throws when the page must be dropped.
using PageCheck = std::function<void()>;

// The size a row counts against the limits: UTF-8 bytes of its data and protected key.
qint64 rowBytes(const Row& row);

// All pages from `since` merged into one response with the last page's revision and hasMore false.
// VaultError::syncTooLarge over a limit; APIError 200 "invalid_response" for a page that announces
// more without a higher revision, or for a 20000th page that still announces more. Failures of the
// source and the check pass unchanged, and nothing received before a failure is returned.
QCoro::Task<SyncResponse> fetchAll(qint64 since, Limits limits, PageSource page, PageCheck afterPage);

} // namespace quiventra::SyncPaging
