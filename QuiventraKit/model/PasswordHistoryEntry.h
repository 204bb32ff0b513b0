#pragma once

#include "QuiventraKit/model/DocumentMembers.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QString>

namespace quiventra {

// An earlier password of a login and the time it stopped being current.
struct PasswordHistoryEntry {
    QString password;
    QString changedAt; // timestamp text
    JSONObject extras;

    PasswordHistoryEntry() = default;
    PasswordHistoryEntry(QString password, QString changedAt)
        : password(std::move(password)), changedAt(std::move(changedAt)) {}

    // Its own keys, in the order they are written.
    static DocumentMembers::Table<PasswordHistoryEntry> documentMembers();
    static PasswordHistoryEntry fromJSON(JSONObject json);
    JSONObject json() const;

    bool operator==(const PasswordHistoryEntry& other) const;
};

} // namespace quiventra
