#pragma once

#include "QuiventraKit/api/Row.h"

#include <QString>

#include <optional>

namespace quiventra {

class APIError;

// What a 409 "conflict" reply says of the server's copy of the row a write was for, read from its
// `current` row. Each write decides what to do in each case; this only reads the reply.
struct ServerCopy {
    enum class State {
        stored,  // the server holds the row with data: `row` is it
        deleted, // the server's row is deleted or has no data: `row` is it
        missing, // the server has no row of that id (its `current` is null)
        unknown, // the reply names another row or none at all: only a sync tells
    };

    State state = State::unknown;
    std::optional<Row> row; // the server's row of the id, with stored and deleted

    // Reads the conflict's `current` row as a reply about the row with this id.
    static ServerCopy of(const APIError& conflict, const QString& id);

    // The server stores exactly this data under the id: an earlier attempt of the write arrived.
    bool holds(const QString& data) const { return state == State::stored && row->data == data.toUtf8(); }
    bool isGone() const { return state == State::deleted || state == State::missing; }
};

} // namespace quiventra
