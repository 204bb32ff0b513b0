/*
 * Reads, writes and compares a custom field through one table of members, and maps the hidden flag
 * to the type text.
 */
#include "QuiventraKit/model/CustomField.h"

namespace quiventra {

CustomField::CustomField(QString name, QString value, bool hidden)
    : name(std::move(name)), value(std::move(value)) {
    setHidden(hidden);
}

// Any other type text is overwritten: a field of type "date" counts as not hidden, yet
// setHidden(false) turns it into "text".
void CustomField::setHidden(bool hidden) {
    type = hidden ? QStringLiteral("hidden") : QStringLiteral("text");
}

namespace {

// The id has no row here, which keeps it out of the written document and out of equality.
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
    return DocumentMembers::write(*this, documentMembers());
}

bool CustomField::operator==(const CustomField& other) const {
    return DocumentMembers::equal(*this, other, documentMembers());
}

} // namespace quiventra
