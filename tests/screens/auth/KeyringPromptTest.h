#pragma once

#include "QuiventraKit/platform/SecretServiceKeychain.h"
#include "QuiventraKit/security/InfoDictionary.h"
#include "QuiventraKit/security/KeychainSessionTokenStore.h"
#include "tests/support/PromptingKeyring.h"

#include <chrono>
#include <memory>

namespace quiventra::test {

// A screen test of `Base` whose sign-in stores its token in a keyring that asks: the prompt stays up
// until the test dismisses it, long before the store's deadline.
template <typename Base> class KeyringPromptTest : public Base {
protected:
    PromptingKeyring keyring{PromptingKeyring::Prompt::neverCompletes};

    void SetUp() override {
        this->keychain = std::make_shared<SecretServiceKeychain>(std::chrono::minutes(10));
        this->tokens = std::make_shared<KeychainSessionTokenStore>(KeychainSessionTokenStore::defaultService,
                                                                   QStringLiteral("team.private"),
                                                                   this->keychain, InfoDictionary());
        Base::SetUp();
    }
};

} // namespace quiventra::test
