// Plain C++, like the interface.

#include "QuiventraKit/security/Keychain.h"

#include <future>

namespace quiventra {
namespace {

// Starts an operation and waits for its one answer.
Keychain::Status waitFor(const std::function<void(Keychain::Reply)>& start) {
    auto answer = std::make_shared<std::promise<Keychain::Status>>();
    std::future<Keychain::Status> answered = answer->get_future();
    start([answer](Keychain::Status status) { answer->set_value(status); });
    return answered.get();
}

} // namespace

Keychain::Status Keychain::find(const Query& query, bool allowInteraction) {
    return waitFor([&](Reply reply) { findAsync(query, allowInteraction, std::move(reply)); });
}

Keychain::Status Keychain::copyData(const Query& query, const DataSink& sink) {
    // The sink runs before the answer, while this thread still waits.
    return waitFor([&](Reply reply) { copyDataAsync(query, sink, std::move(reply)); });
}

Keychain::Status Keychain::add(const Query& query, const unsigned char* data, std::size_t size,
                               Accessibility accessibility) {
    return waitFor([&](Reply reply) { addAsync(query, data, size, accessibility, std::move(reply)); });
}

Keychain::Status Keychain::remove(const Query& query) {
    return waitFor([&](Reply reply) { removeAsync(query, std::move(reply)); });
}

} // namespace quiventra
