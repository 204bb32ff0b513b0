#include "QuiventraKit/model/PasswordHistoryEntry.h"

#include "QuiventraKit/model/DocumentFields.h"

namespace quiventra {

using namespace DocumentFields;

PasswordHistoryEntry PasswordHistoryEntry::fromJSON(JSONObject json) {
    PasswordHistoryEntry entry;
    entry.password = takeString(json, QStringLiteral("password"));
    entry.changedAt = takeString(json, QStringLiteral("changedAt"));
    entry.extras = std::move(json);
    return entry;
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
