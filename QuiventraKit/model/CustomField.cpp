#include "QuiventraKit/model/CustomField.h"

#include "QuiventraKit/model/DocumentFields.h"

namespace quiventra {

using namespace DocumentFields;

CustomField::CustomField(QString name, QString value, bool hidden)
    : name(std::move(name)), value(std::move(value)) {
    setHidden(hidden);
}

void CustomField::setHidden(bool hidden) {
    type = hidden ? QStringLiteral("hidden") : QStringLiteral("text");
}

namespace {

constexpr DocumentMembers::Member<CustomField> members[] = {
    {u"name", &CustomField::name},
    {u"value", &CustomField::value},
    {u"type", &CustomField::type},
};

} // namespace

DocumentMembers::Table<CustomField> CustomField::documentMembers() {
    return members;
}

CustomField CustomField::fromJSON(JSONObject json) {
    return DocumentMembers::read(std::move(json), documentMembers());
}

JSONObject CustomField::json() const {
    JSONObject json{
        {QStringLiteral("name"), name},
        {QStringLiteral("value"), value},
        {QStringLiteral("type"), type},
    };
    appendExtras(json, extras);
    return json;
}

bool CustomField::operator==(const CustomField& other) const {
    return sameText(name, other.name) && sameText(value, other.value) && sameText(type, other.type) &&
           extras == other.extras;
}

} // namespace quiventra
