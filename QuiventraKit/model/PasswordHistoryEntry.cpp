#include "QuiventraKit/model/PasswordHistoryEntry.h"

#include "QuiventraKit/model/DocumentFields.h"
#include "QuiventraKit/model/DocumentMembers.h"

namespace quiventra {

using namespace DocumentFields;

PasswordHistoryEntry PasswordHistoryEntry::fromJSON(JSONObject json) {
    return DocumentMembers::read(std::move(json), DocumentMembers::passwordHistoryEntry);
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
