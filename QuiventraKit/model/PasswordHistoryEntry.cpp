/*
 * Passes one table of keys and members to the shared read, write and compare helpers, so an
 * entry's JSON form and its equality follow the same list.
 */
#include "QuiventraKit/model/PasswordHistoryEntry.h"

namespace quiventra {

namespace {

constexpr DocumentMembers::Member<PasswordHistoryEntry> members[] = {
    {u"password", &PasswordHistoryEntry::password},
    {u"changedAt", &PasswordHistoryEntry::changedAt},
};

} // namespace

// The array has static storage, so a table that refers to it stays valid after the return.
DocumentMembers::Table<PasswordHistoryEntry> PasswordHistoryEntry::documentMembers() {
    return members;
}

PasswordHistoryEntry PasswordHistoryEntry::fromJSON(JSONObject json) {
    return DocumentMembers::read(std::move(json), documentMembers());
}

JSONObject PasswordHistoryEntry::json() const {
    return DocumentMembers::write(*this, documentMembers());
}

bool PasswordHistoryEntry::operator==(const PasswordHistoryEntry& other) const {
    return DocumentMembers::equal(*this, other, documentMembers());
}

} // namespace quiventra
