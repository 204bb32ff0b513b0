#include "QuiventraKit/model/CardData.h"

#include "QuiventraKit/model/TextFieldTable.h"

namespace quiventra {

const std::initializer_list<TextFieldTable::Field<CardData>>& CardData::textFields() {
    static const std::initializer_list<TextFieldTable::Field<CardData>> fields = {
        {u"cardholderName", &CardData::cardholderName},
        {u"brand", &CardData::brand},
        {u"number", &CardData::number},
        {u"expMonth", &CardData::expMonth},
        {u"expYear", &CardData::expYear},
        {u"code", &CardData::code},
    };
    return fields;
}

CardData CardData::fromJSON(JSONObject json) {
    return TextFieldTable::read(std::move(json), textFields());
}
JSONObject CardData::json() const {
    return TextFieldTable::write(*this, textFields());
}
bool CardData::operator==(const CardData& other) const {
    return TextFieldTable::equal(*this, other, textFields());
}

} // namespace quiventra
