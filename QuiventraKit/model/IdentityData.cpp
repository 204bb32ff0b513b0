/*
 * Ties the identity record to its one key table, which parsing, writing and comparison all walk,
 * so the three cannot disagree about which keys exist.
 */
#include "QuiventraKit/model/IdentityData.h"

namespace quiventra {

namespace {

// Row order is the order of the written keys. A field without a row would be neither filled,
// written nor compared, and its key would land in extras instead.
constexpr DocumentMembers::Member<IdentityData> members[] = {
    {u"title", &IdentityData::title},
    {u"firstName", &IdentityData::firstName},
    {u"lastName", &IdentityData::lastName},
    {u"email", &IdentityData::email},
    {u"phone", &IdentityData::phone},
    {u"company", &IdentityData::company},
    {u"address1", &IdentityData::address1},
    {u"address2", &IdentityData::address2},
    {u"city", &IdentityData::city},
    {u"state", &IdentityData::state},
    {u"postalCode", &IdentityData::postalCode},
    {u"country", &IdentityData::country},
};

} // namespace

DocumentMembers::Table<IdentityData> IdentityData::documentMembers() {
    return members;
}

IdentityData IdentityData::fromJSON(JSONObject json) {
    return DocumentMembers::read(std::move(json), documentMembers());
}

JSONObject IdentityData::json() const {
    return DocumentMembers::write(*this, documentMembers());
}

bool IdentityData::operator==(const IdentityData& other) const {
    return DocumentMembers::equal(*this, other, documentMembers());
}

} // namespace quiventra
