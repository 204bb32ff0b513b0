#pragma once

#include "QuiventraKit/model/DocumentMembers.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QString>
#include <QUuid>

namespace quiventra {

// A custom field of an item. The id tells list rows apart; it is made afresh whenever a field is
// created or read, never written, and not part of equality.
struct CustomField {
    QUuid id = QUuid::createUuid();
    QString name;
    QString value;
    QString type = QStringLiteral("text"); // "text" or "hidden"; any other text is kept
    JSONObject extras;

    CustomField() = default;
    CustomField(QString name, QString value, bool hidden);

    bool isHidden() const { return type == u"hidden"; }
    void setHidden(bool hidden);

    // Its own keys, in the order they are written.
    static DocumentMembers::Table<CustomField> documentMembers();
    static CustomField fromJSON(JSONObject json);
    JSONObject json() const;

    bool operator==(const CustomField& other) const;
};

} // namespace quiventra
