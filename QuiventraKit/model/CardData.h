#pragma once

#include "QuiventraKit/model/JSONValue.h"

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

    static CardData fromJSON(JSONObject json);
    JSONObject json() const;

    bool operator==(const CardData& other) const;
};

} // namespace quiventra
