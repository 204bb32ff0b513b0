/*
 * Reads, writes and compares a card through one table of member pointers, so all three work on the
 * same set of keys.
 */
#include "QuiventraKit/model/CardData.h"

namespace quiventra {

namespace {

// A member added to the struct needs a row here too, or it is not read, written or compared as a
// field of its own.
constexpr DocumentMembers::Member<CardData> members[] = {
    {u"cardholderName", &CardData::cardholderName},
    {u"brand", &CardData::brand},
    {u"number", &CardData::number},
    {u"expMonth", &CardData::expMonth},
    {u"expYear", &CardData::expYear},
    {u"code", &CardData::code},
};

} // namespace

DocumentMembers::Table<CardData> CardData::documentMembers() {
    return members;
}

CardData CardData::fromJSON(JSONObject json) {
    return DocumentMembers::read(std::move(json), documentMembers());
}

JSONObject CardData::json() const {
    return DocumentMembers::write(*this, documentMembers());
}

bool CardData::operator==(const CardData& other) const {
    return DocumentMembers::equal(*this, other, documentMembers());
}

} // namespace quiventra
