#include "QuiventraKit/model/CustomField.h"

#include "QuiventraKit/model/DocumentFields.h"
#include "QuiventraKit/model/DocumentMembers.h"

namespace quiventra {

using namespace DocumentFields;

CustomField::CustomField(QString name, QString value, bool hidden)
    : name(std::move(name)), value(std::move(value)) {
    setHidden(hidden);
}

void CustomField::setHidden(bool hidden) {
    type = hidden ? QStringLiteral("hidden") : QStringLiteral("text");
}

CustomField CustomField::fromJSON(JSONObject json) {
    return DocumentMembers::read(std::move(json), DocumentMembers::customField);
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
