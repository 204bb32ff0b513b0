/*
 * Sorts a conflict reply by trying the row with the matching id first and the missing flag second,
 * so a row under another id never decides the state.
 */
#include "QuiventraKit/engine/writes/ServerCopy.h"

#include "QuiventraKit/api/APIError.h"

namespace quiventra {

ServerCopy ServerCopy::of(const APIError& conflict, const QString& id) {
    const std::optional<Row>& current = conflict.current();
    if (current && current->id == id) {
        const bool deleted = current->deleted || !current->data;
        return {deleted ? State::deleted : State::stored, current};
    }
    if (conflict.rowMissing())
        return {State::missing, std::nullopt};
    return {State::unknown, std::nullopt};
}

} // namespace quiventra
