#pragma once

#include <QString>
#include <QStringList>

namespace quiventra {

// The result of one sync: the number of rows added, replaced or removed in the cache. `conflicts`
// is always empty; a sync that finds another one running returns {0, {}}.
struct SyncResult {
    qint64 changed = 0;
    QStringList conflicts;

    bool operator==(const SyncResult&) const = default;
};

} // namespace quiventra
