#pragma once

#include "QuiventraKit/model/json/JSONValue.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reading and writing rules shared by the item, vault and folder documents: every own key is taken
// out of the object whatever its kind (a wrongly typed value is dropped, not kept as an extra),
// and the keys left over are written back after the own keys.
namespace quiventra::DocumentFields {

QString takeString(JSONObject& object, const QString& key, const QString& fallback = {});

// A string, or null when there is none.
JSONValue optionalString(const std::optional<QString>& text);

// Sets every key of extras, in order, that the object does not hold yet.
void appendExtras(JSONObject& object, const JSONObject& extras);

// Text equality of the model: canonical equivalence.
bool sameText(const QString& a, const QString& b);
bool sameText(const std::optional<QString>& a, const std::optional<QString>& b);
bool sameText(const QStringList& a, const QStringList& b);

} // namespace quiventra::DocumentFields
