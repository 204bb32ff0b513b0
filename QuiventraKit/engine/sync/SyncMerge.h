#pragma once

#include "QuiventraKit/api/SyncResponse.h"
#include "QuiventraKit/crypto/SecretBytes.h"
#include "QuiventraKit/engine/cache/CachedVault.h"

#include <QStringList>

#include <functional>

// Merging downloaded rows into the cached snapshot: which server copy replaces the device's, and
// which the device refuses because it is older or cannot be read.
namespace quiventra::SyncMerge {

// The key of a vault by id: the account vault key for "default", else that vault's own key;
// nullptr when the device holds none.
using KeyLookup = std::function<const SecretBytes*(const QString& vaultID)>;

// What a merge did.
struct MergeReport {
    qint64 changed = 0;         // rows inserted, replaced by a newer revision, or removed
    QStringList refusedItemIDs; // items whose server copy was refused, in the order met
    bool vaultRefused = false;  // a newer vault row whose key did not open was refused
};

// Merges vault rows, then item rows, then folder rows into the cache's tables, and moves the cache's
// revision to the response's: never down unless allowRevisionDecrease. Never throws.
MergeReport apply(CachedVault& cache, const SyncResponse& response, bool allowRevisionDecrease,
                  const KeyLookup& keyFor);

// Whether a newer vault row may replace the cached one: only a cached key that does not open (or
// no key to test with) lets an unreadable server key in.
bool vaultRowIsAcceptable(const Row& server, const Row& cached, const SecretBytes* accountKey);

// Whether a newer item row may replace the cached one: the server copy must open and read as an
// item, and its own updatedAt must not be earlier than the cached copy's. A cached copy that
// cannot be read, or no key to read with, accepts anything.
bool isAcceptable(const Row& server, const Row& cached, const KeyLookup& keyFor);

} // namespace quiventra::SyncMerge
