#pragma once

#include "QuiventraKit/model/DocumentMembers.h"
#include "QuiventraKit/model/json/JSONValue.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quiventra {

// The login part of an item.
struct LoginData {
    QString username;
    QString password;
    QStringList uris;
    std::optional<QString> totp; // a Base32 key or an otpauth link
    JSONObject extras;           // keys of the document this client does not know

    LoginData() = default;
    LoginData(QString username, QString password, QStringList uris = {}, std::optional<QString> totp = {});

    // Its own keys, in the order they are written; every text among them is content, which the item
    // wipes.
    static DocumentMembers::Table<LoginData> documentMembers();
    static LoginData fromJSON(JSONObject json);
    JSONObject json() const;

    bool operator==(const LoginData& other) const;
};

} // namespace quiventra
