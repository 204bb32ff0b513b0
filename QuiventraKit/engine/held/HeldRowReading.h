#pragma once

#include "QuiventraKit/engine/cache/CachedVault.h"
#include "QuiventraKit/engine/held/HeldWrite.h"
#include "QuiventraKit/engine/sync/SyncMerge.h"

#include <optional>

namespace quiventra::HeldRowReading {

// The row of a held write that sends one (HeldWrite::sendsRow), opened under its label with this
// device's key of its vault (the account vault key for a vault row) and checked to be what the
// write says it is: an item or a folder of its id, in the vault the cached row of that id lies in
// when there is one; a vault whose document opens as that vault and whose sealed key opens, under
// that vault's label, to a vault key, the one this device holds of that vault when it holds one.
// Nothing when it does not open or does not agree: such a row is not this device's write.
std::optional<HeldRowContent> open(const HeldWrite& write, const CachedVault& cache,
                                   const SyncMerge::KeyLookup& keyFor);

} // namespace quiventra::HeldRowReading
