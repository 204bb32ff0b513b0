#include "QuiventraKit/crypto/Sodium.h"

#include <sodium.h>
#include <stdexcept>

namespace quiventra::Sodium {

void ensureInitialized() {
    // A function-local static is initialised exactly once, even with concurrent first callers.
    static const bool initialized = [] {
        if (sodium_init() < 0)
            throw std::runtime_error("libsodium could not be initialised");
        return true;
    }();
    (void)initialized;
}

void wipeStack(std::size_t bytes) noexcept {
    sodium_stackzero(bytes);
}

} // namespace quiventra::Sodium
