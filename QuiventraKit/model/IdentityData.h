#pragma once

#include "QuiventraKit/model/json/JSONValue.h"

#include <QString>

#include <initializer_list>
#include <utility>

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

    // Every text member with its document key, in document order: reading, writing, comparing and
    // wiping all go through it.
    static const std::initializer_list<std::pair<const char16_t*, QString IdentityData::*>>& textFields();

    static IdentityData fromJSON(JSONObject json);
    JSONObject json() const;

    bool operator==(const IdentityData& other) const;
};

} // namespace quiventra
