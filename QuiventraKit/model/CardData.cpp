#include "QuiventraKit/model/CardData.h"

#include "QuiventraKit/model/TextFieldTable.h"

namespace quiventra {

namespace {
const std::initializer_list<TextFieldTable::Field<CardData>> fields = {
    {u"cardholderName", &CardData::cardholderName},
    {u"brand", &CardData::brand},
    {u"number", &CardData::number},
    {u"expMonth", &CardData::expMonth},
    {u"expYear", &CardData::expYear},
    {u"code", &CardData::code},
};
} // namespace

CardData CardData::fromJSON(JSONObject json) {
    return TextFieldTable::read(std::move(json), fields);
}
JSONObject CardData::json() const {
    return TextFieldTable::write(*this, fields);
}
bool CardData::operator==(const CardData& other) const {
    return TextFieldTable::equal(*this, other, fields);
}

} // namespace quiventra
