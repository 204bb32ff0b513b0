#pragma once

#include "QuiventraKit/model/json/JSONValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The document shared by vaults and folders: "name", then the kept unknown keys.
namespace quiventra::NamedDocument {

struct Contents {
    QString name;
    JSONObject extras;
};

Contents read(QByteArrayView plaintext); // throws JSONCodingError
QByteArray write(const QString& name, const JSONObject& extras);

} // namespace quiventra::NamedDocument
