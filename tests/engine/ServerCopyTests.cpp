/*
 * Checks how an error reply to a refused write is read as what the server now holds for the
 * written row. Hand-built 409 errors go through ServerCopy::of with the id of that row, and the
 * state, the carried row and the answer of holds() are compared. No server runs here.
 */
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIError.h"
#include "QuiventraKit/engine/writes/ServerCopy.h"

#include <gtest/gtest.h>

using namespace quiventra;
using State = ServerCopy::State;

namespace {

// Revision 7 is looked for again in the copy, which shows that the row itself came through.
Row serverRow(const QString& id, std::optional<QByteArray> data, bool deleted = false) {
    Row row;
    row.id = id;
    row.revision = 7;
    row.deleted = deleted;
    row.data = std::move(data);
    return row;
}

// rowMissing separates a null current row (missing) from a reply with no current row at all
// (unknown); both pass std::nullopt.
APIError conflict(std::optional<Row> current, bool rowMissing = false) {
    return APIError(409, "conflict", "Conflict", std::move(current), rowMissing);
}

struct Case {
    const char* name;
    APIError reply;
    State state;
    bool carriesRow;
};

TEST(ServerCopy, ReadsTheConflictsCurrentRowAsAReplyAboutTheWrittenRow) {
    const Case cases[] = {
        {"own row with data", conflict(serverRow("a", "v1.sealed")), State::stored, true},
        {"own row deleted", conflict(serverRow("a", "v1.sealed", true)), State::deleted, true},
        {"own row without data", conflict(serverRow("a", std::nullopt)), State::deleted, true},
        {"null current", conflict(std::nullopt, true), State::missing, false},
        {"another row", conflict(serverRow("b", "v1.sealed")), State::unknown, false},
        {"no current at all", conflict(std::nullopt), State::unknown, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ServerCopy copy = ServerCopy::of(c.reply, "a");
        EXPECT_EQ(copy.state, c.state);
        EXPECT_EQ(copy.row.has_value(), c.carriesRow);
        if (copy.row)
            EXPECT_EQ(copy.row->revision, 7);
    }
}

// Equal data is not enough: the third row is deleted and the fourth has another id, so both answer
// false.
TEST(ServerCopy, HoldsOnlyTheSameDataOfAStoredRow) {
    EXPECT_TRUE(ServerCopy::of(conflict(serverRow("a", "v1.mine")), "a").holds("v1.mine"));
    EXPECT_FALSE(ServerCopy::of(conflict(serverRow("a", "v1.theirs")), "a").holds("v1.mine"));
    EXPECT_FALSE(ServerCopy::of(conflict(serverRow("a", "v1.mine", true)), "a").holds("v1.mine"));
    EXPECT_FALSE(ServerCopy::of(conflict(serverRow("b", "v1.mine")), "a").holds("v1.mine"));
}

} // namespace
