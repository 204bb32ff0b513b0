#include "QuiventraKit/model/PasswordHistoryEntry.h"

#include "QuiventraKit/model/DocumentFields.h"

namespace quiventra {

using namespace DocumentFields;

namespace {

constexpr DocumentMembers::Member<PasswordHistoryEntry> members[] = {
    {u"password", &PasswordHistoryEntry::password},
    {u"changedAt", &PasswordHistoryEntry::changedAt},
};

} // namespace

DocumentMembers::Table<PasswordHistoryEntry> PasswordHistoryEntry::documentMembers() {
    return members;
}

PasswordHistoryEntry PasswordHistoryEntry::fromJSON(JSONObject json) {
    return DocumentMembers::read(std::move(json), documentMembers());
}

JSONObject PasswordHistoryEntry::json() const {
    JSONObject json{{QStringLiteral("password"), password}, {QStringLiteral("changedAt"), changedAt}};
    appendExtras(json, extras);
    return json;
}

bool PasswordHistoryEntry::operator==(const PasswordHistoryEntry& other) const {
    return sameText(password, other.password) && sameText(changedAt, other.changedAt) &&
           extras == other.extras;
}

} // namespace quiventra
