#pragma once

// Plain C++ on purpose, like the interface: the implementation must not see Qt's headers.

#include "QuiventraKit/security/Keychain.h"

#include <chrono>
#include <memory>

namespace quiventra {

// The user's Secret Service (gnome-keyring, KWallet) on the session bus, through libsecret's
// asynchronous calls, run on a thread and main context of this object's own. Keeps no keyring
// state: every call asks the service the bus offers at that moment. The session bus is connected
// when the object is made and kept open between calls.
//
// A call that has no answer within answerTimeout (a prompt nobody can see or answer) answers
// missingEntitlement, as when no keyring is there; its prompt is dismissed and whatever the keyring
// does later is ignored. A waiting call holds no thread, so neither a later call nor the end of the
// program waits for it.
class SecretServiceKeychain final : public Keychain {
public:
    static constexpr std::chrono::milliseconds defaultAnswerTimeout = std::chrono::seconds(60);

    explicit SecretServiceKeychain(std::chrono::milliseconds answerTimeout = defaultAnswerTimeout);
    // Answers every call still waiting (missingEntitlement), then stops its thread. Not to be
    // destroyed from within one of its replies.
    ~SecretServiceKeychain() override;

    void findAsync(const Query& query, bool allowInteraction, Reply reply) override;
    void copyDataAsync(const Query& query, DataSink sink, Reply reply) override;
    void addAsync(const Query& query, const unsigned char* data, std::size_t size,
                  Accessibility accessibility, Reply reply) override;
    void removeAsync(const Query& query, Reply reply) override;
    std::shared_ptr<void> watchPrompts(PromptWatch watch) override;
    void removeEveryAccountAsync(const std::string& service, Reply reply) override;

private:
    class Loop;
    std::unique_ptr<Loop> m_loop;
};

} // namespace quiventra
