#pragma once

// Plain C++ on purpose: the libsecret implementation behind this interface must not see Qt's
// headers (Qt's `signals` macro breaks them), so nothing here may include one.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quiventra {

// Generic-password items in the user's keyring, addressed by service, account and an optional
// access group. Every operation answers with a status code; the codes are those the key and token
// stores branch on.
class Keychain {
public:
    enum Status : std::int32_t {
        success = 0,
        userCanceled = -128,
        parameterError = -50,
        notAvailable = -25291,
        authFailed = -25293,
        duplicateItem = -25299,
        itemNotFound = -25300,
        interactionNotAllowed = -25308,
        internalComponent = -26276,
        missingEntitlement = -34018, // no Secret Service answers
    };

    // When an item may be read. The keyring keeps items on this device only and locks them with
    // the user's session; both rules are recorded on the item.
    enum class Accessibility { whenUnlockedThisDeviceOnly, afterFirstUnlockThisDeviceOnly };

    // The lookup attributes. An absent group matches items of every group; an item added without
    // a group carries none.
    struct Query {
        std::string service;
        std::string account;
        std::optional<std::string> group;
    };

    // Receives the secret while the keyring's own (zeroing) buffer still holds it.
    using DataSink = std::function<void(const unsigned char* data, std::size_t size)>;
    // Receives the status that ends an operation.
    using Reply = std::function<void(Status)>;

    virtual ~Keychain() = default;

    // Each operation starts at once and returns; reply is called exactly once, from a thread of the
    // keyring's (never before the operation could run), and nothing is called after it. A keyring
    // that asks the user (to create or unlock a collection) answers when the user does.

    // Whether a matching item exists, without reading its secret. With interaction disallowed,
    // an item of a locked keyring answers interactionNotAllowed and no unlock prompt is shown.
    virtual void findAsync(const Query& query, bool allowInteraction, Reply reply) = 0;
    // Reads the secret of the first matching item (may ask the user to unlock the keyring); the
    // sink runs just before a success is answered, on the same thread.
    virtual void copyDataAsync(const Query& query, DataSink sink, Reply reply) = 0;
    // Adds an item; duplicateItem when a matching one exists already. The bytes are copied before
    // the call returns.
    virtual void addAsync(const Query& query, const unsigned char* data, std::size_t size,
                          Accessibility accessibility, Reply reply) = 0;
    // Deletes every matching item; itemNotFound when there was none.
    virtual void removeAsync(const Query& query, Reply reply) = 0;
    // Deletes every item of the service, whatever its account and group, without reading any;
    // itemNotFound when there was none.
    virtual void removeEveryAccountAsync(const std::string& service, Reply reply) = 0;

    // Told true when the keyring begins to ask the user on behalf of one of this keychain's calls,
    // and false once no call waits on the user any more; called from a thread of the keyring's.
    using PromptWatch = std::function<void(bool asking)>;
    // The watch is told true at once, on the calling thread, when the keyring is asking already.
    // It is watched until the returned handle is dropped, and never called after that.
    [[nodiscard]] virtual std::shared_ptr<void> watchPrompts(PromptWatch watch) = 0;

    // The same operations, waiting for the answer on the calling thread: for worker threads only,
    // never the GUI thread, which must keep painting while the keyring asks.
    Status find(const Query& query, bool allowInteraction);
    Status copyData(const Query& query, const DataSink& sink);
    Status add(const Query& query, const unsigned char* data, std::size_t size, Accessibility accessibility);
    Status remove(const Query& query);

    // The user's Secret Service (platform/SecretServiceKeychain), one for the process. Made by the
    // live configuration (engine/VaultConfigurationLive.cpp), the one place that builds live
    // platform objects; tests that mean the real keyring call it by name.
    static std::shared_ptr<Keychain> secretService();
};

} // namespace quiventra
