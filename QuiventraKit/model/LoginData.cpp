#include "QuiventraKit/model/LoginData.h"

#include "QuiventraKit/model/DocumentFields.h"

namespace quiventra {

using namespace DocumentFields;

LoginData::LoginData(QString username, QString password, QStringList uris, std::optional<QString> totp)
    : username(std::move(username)), password(std::move(password)), uris(std::move(uris)),
      totp(std::move(totp)) {}

namespace {

constexpr DocumentMembers::Member<LoginData> members[] = {
    {u"username", &LoginData::username},
    {u"password", &LoginData::password},
    {u"uris", &LoginData::uris},
    {u"totp", &LoginData::totp},
};

} // namespace

DocumentMembers::Table<LoginData> LoginData::documentMembers() {
    return members;
}

LoginData LoginData::fromJSON(JSONObject json) {
    return DocumentMembers::read(std::move(json), documentMembers());
}

JSONObject LoginData::json() const {
    JSONArray uriValues;
    uriValues.reserve(uris.size());
    for (const QString& uri : uris)
        uriValues.append(uri);
    JSONObject json{
        {QStringLiteral("username"), username},
        {QStringLiteral("password"), password},
        {QStringLiteral("uris"), std::move(uriValues)},
        {QStringLiteral("totp"), optionalString(totp)},
    };
    appendExtras(json, extras);
    return json;
}

bool LoginData::operator==(const LoginData& other) const {
    return sameText(username, other.username) && sameText(password, other.password) &&
           sameText(uris, other.uris) && sameText(totp, other.totp) && extras == other.extras;
}

} // namespace quiventra
