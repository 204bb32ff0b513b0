/*
 * Reads, writes and compares a login through one table that pairs each document key with its
 * member, so the three operations work from the same list of keys.
 */
#include "QuiventraKit/model/LoginData.h"

namespace quiventra {

LoginData::LoginData(QString username, QString password, QStringList uris, std::optional<QString> totp)
    : username(std::move(username)), password(std::move(password)), uris(std::move(uris)),
      totp(std::move(totp)) {}

namespace {

// Rows stand in the order the keys are written; a new member needs its own row here to take part
// in fromJSON(), json() and operator==.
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
    return DocumentMembers::write(*this, documentMembers());
}

bool LoginData::operator==(const LoginData& other) const {
    return DocumentMembers::equal(*this, other, documentMembers());
}

} // namespace quiventra
