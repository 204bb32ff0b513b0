#pragma once

#include "QuiventraKit/model/json/JSONValue.h"

#include <QString>

#include <initializer_list>
#include <utility>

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

    // Every text member with its document key, in document order: reading, writing, comparing and
    // wiping all go through it.
    static const std::initializer_list<std::pair<const char16_t*, QString CardData::*>>& textFields();

    static CardData fromJSON(JSONObject json);
    JSONObject json() const;

    bool operator==(const CardData& other) const;
};

} // namespace quiventra
