#pragma once

// Plain C++, like the keychain interface it serves.

#include "QuiventraKit/security/Keychain.h"

#include <map>
#include <memory>
#include <mutex>

namespace quiventra {

// The watches of a keychain's prompts, and how many of its calls wait on the user. Safe from any
// thread; a watch is called under the lock, so once its handle is dropped it is never called again.
class KeychainPromptWatches {
public:
    KeychainPromptWatches();

    std::shared_ptr<void> add(Keychain::PromptWatch watch);
    // One call more, or one fewer, waits on the user: the watches are told when the first begins
    // and when the last ends.
    void began();
    void ended();

private:
    struct Shared {
        std::mutex lock;
        int asking = 0;
        int nextKey = 0;
        std::map<int, Keychain::PromptWatch> watches;
    };
    void tell(bool asking);

    std::shared_ptr<Shared> m_shared; // also held, weakly, by each handle
};

} // namespace quiventra
