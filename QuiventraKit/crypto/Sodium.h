#pragma once

namespace quiventra::Sodium {

// Initialises libsodium once per process; every user of libsodium calls this first.
void ensureInitialized();

} // namespace quiventra::Sodium
