#pragma once

#include "QuiventraKit/api/Row.h"

#include <QList>

namespace quiventra {

// One page of changed rows since a revision.
struct SyncResponse {
    qint64 revision = 0;
    QList<Row> items;
    QList<Row> folders;
    QList<Row> vaults;
    bool hasMore = false;

    SyncResponse() = default;
    SyncResponse(qint64 revision, QList<Row> items, QList<Row> folders, bool hasMore, QList<Row> vaults)
        : revision(revision), items(std::move(items)), folders(std::move(folders)), vaults(std::move(vaults)),
          hasMore(hasMore) {}

    // Its members as the server names them, for every reader of pages.
    static const WireRecord<SyncResponse>& wireRecord();
    static SyncResponse fromJSON(const JSONValue& value);

    bool operator==(const SyncResponse&) const = default;
};

} // namespace quiventra
