#include "QuiventraKit/model/IdentityData.h"

#include "QuiventraKit/model/TextFieldTable.h"

namespace quiventra {

const std::initializer_list<TextFieldTable::Field<IdentityData>>& IdentityData::textFields() {
    static const std::initializer_list<TextFieldTable::Field<IdentityData>> fields = {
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
    return fields;
}

IdentityData IdentityData::fromJSON(JSONObject json) {
    return TextFieldTable::read(std::move(json), textFields());
}
JSONObject IdentityData::json() const {
    return TextFieldTable::write(*this, textFields());
}
bool IdentityData::operator==(const IdentityData& other) const {
    return TextFieldTable::equal(*this, other, textFields());
}

} // namespace quiventra
