#pragma once

#include "QuiventraKit/model/DocumentMembers.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QString>

namespace quiventra {

// The card part of an item. Month and year are free text.
struct CardData {
    QString cardholderName;
    QString brand;
    QString number;
    QString expMonth;
    QString expYear;
    QString code;
    JSONObject extras;

    // Its own keys, in the order they are written; every text among them is content, which the item
    // wipes.
    static DocumentMembers::Table<CardData> documentMembers();

    static CardData fromJSON(JSONObject json);
    JSONObject json() const;

    bool operator==(const CardData& other) const;
};

} // namespace quiventra
