/*
 * Keeps the registered watches and a count of calls waiting on the user, all under one lock. began
 * and ended move the count and tell the watches only on its steps between 0 and 1. The lock is
 * held while a watch runs and is not recursive, so a watch must not add or drop one.
 */
#include "QuiventraKit/platform/KeychainPromptWatches.h"

namespace quiventra {

KeychainPromptWatches::KeychainPromptWatches() : m_shared(std::make_shared<Shared>()) {}

std::shared_ptr<void> KeychainPromptWatches::add(Keychain::PromptWatch watch) {
    // A watch added while a prompt is open hears true at once, so the later false makes sense to
    // it.
    std::lock_guard hold(m_shared->lock);
    if (m_shared->asking > 0)
        watch(true);
    const int key = m_shared->nextKey++;
    m_shared->watches.emplace(key, std::move(watch));
    // A shared_ptr given a deleter runs it even for a null pointer, once the last copy goes.
    const std::weak_ptr<Shared> shared = m_shared;
    // The handle owns nothing: its deleter ends the watch, if the keychain is still there.
    return std::shared_ptr<void>(nullptr, [shared, key](void*) {
        if (const std::shared_ptr<Shared> alive = shared.lock()) {
            std::lock_guard hold(alive->lock);
            alive->watches.erase(key);
        }
    });
}

void KeychainPromptWatches::began() {
    std::lock_guard hold(m_shared->lock);
    if (m_shared->asking++ == 0)
        tell(true);
}

void KeychainPromptWatches::ended() {
    std::lock_guard hold(m_shared->lock);
    if (--m_shared->asking == 0)
        tell(false);
}

void KeychainPromptWatches::tell(bool asking) {
    for (const auto& [key, watch] : m_shared->watches)
        watch(asking);
}

} // namespace quiventra
