#pragma once

// Plain C++ on purpose, like the interface: the implementation must not see Qt's headers.

#include "QuiventraKit/security/Keychain.h"

namespace quiventra {

// The user's Secret Service (gnome-keyring, KWallet) on the session bus, through libsecret. Keeps
// no state: every call asks the service the bus offers at that moment.
class SecretServiceKeychain final : public Keychain {
public:
    Status find(const Query& query, bool allowInteraction) override;
    Status copyData(const Query& query, const DataSink& sink) override;
    Status add(const Query& query, const unsigned char* data, std::size_t size,
               Accessibility accessibility) override;
    Status remove(const Query& query) override;
};

} // namespace quiventra
