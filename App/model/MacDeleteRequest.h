#pragma once

#include <QUuid>

namespace quiventra {

// One request to confirm the deletion of `subject` (an item, a folder or a vault), in the form of the
// editor and name-sheet requests: an id of its own and what it is for. Two requests for the same
// object are one request, so asking again for the deletion already pending keeps its confirmation.
//
//     state.setItemPendingDelete(MacDeleteRequest<VaultItem>::make(item));
template <typename Subject> struct MacDeleteRequest {
    QUuid id;
    Subject subject;

    static MacDeleteRequest make(Subject subject) {
        return MacDeleteRequest{QUuid::createUuid(), std::move(subject)};
    }

    bool operator==(const MacDeleteRequest& other) const { return subject == other.subject; }
};

} // namespace quiventra
