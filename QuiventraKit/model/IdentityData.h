#pragma once

#include "QuiventraKit/model/DocumentMembers.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QString>

namespace quiventra {

// The identity part of an item.
struct IdentityData {
    QString title;
    QString firstName;
    QString lastName;
    QString email;
    QString phone;
    QString company;
    QString address1;
    QString address2;
    QString city;
    QString state;
    QString postalCode;
    QString country;
    JSONObject extras;

    // Its own keys, in the order they are written; every text among them is content, which the item
    // wipes.
    static DocumentMembers::Table<IdentityData> documentMembers();

    static IdentityData fromJSON(JSONObject json);
    JSONObject json() const;

    bool operator==(const IdentityData& other) const;
};

} // namespace quiventra
