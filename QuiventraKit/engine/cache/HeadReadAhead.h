#pragma once

#include "QuiventraKit/engine/cache/CachedVault.h"

#include <QString>

#include <functional>
#include <optional>

namespace quiventra {

// One read of a cache's head on a worker thread, ahead of the engine that asks for it, kept for the
// process until it is taken (FileVaultStorage::readHeadAhead). Any thread may start or take one; a
// read never taken ends before the process does.
class HeadReadAhead {
public:
    using Read = std::function<std::optional<CachedVault>()>;

    // Runs `read` on a new thread for the files that `key` names, in place of a read not yet taken.
    static void start(QString key, Read read);
    // What the read for `key` returned, once it ended, or rethrows what it threw; taken only once.
    // Nothing when no read for `key` waits.
    static std::optional<std::optional<CachedVault>> take(const QString& key);
    // Waits for a read not taken and drops what it read; at the end of the process
    // (BackgroundWorkScope), while what the read uses still stands.
    static void discard();
};

} // namespace quiventra
