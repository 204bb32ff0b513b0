#include "QuiventraKit/api/APIClient.h"

#include "QuiventraKit/api/WireReader.h"

namespace quiventra {

namespace {

APIError unreadable(int status) {
    return APIError(status, "internal", QStringLiteral("The server returned an error (%1).").arg(status));
}

// The hand-off of an unfinished e-mail confirmation, kept only when it reads and is usable.
std::optional<EmailVerificationChallenge> readVerification(const JSONObject& body) {
    try {
        const JSONValue* value = Wire::find(body, "verification");
        if (!value)
            return std::nullopt;
        EmailVerificationChallenge challenge = EmailVerificationChallenge::fromJSON(*value);
        return challenge.isUsable() ? std::optional(std::move(challenge)) : std::nullopt;
    } catch (const WireDecodingError&) {
        return std::nullopt;
    }
}

} // namespace

// The error body: {"error": {"code", "message"}, "current": row or null, "verification": {...}}. A body
// of another shape gives the generic "internal" error of its status.
APIError APIClient::decodeError(int status, const QByteArray& data) {
    if (data.isEmpty()) // no JSON; also keeps a null buffer away from the parser
        return unreadable(status);
    JSONValue parsed;
    try {
        parsed = JSONValue::parse(data);
    } catch (...) {
        return unreadable(status);
    }
    const JSONObject* body = parsed.asObject();
    if (!body)
        return unreadable(status);

    QString code, message;
    std::optional<Row> current;
    try {
        const JSONValue* error = Wire::find(*body, "error");
        if (!error)
            return unreadable(status);
        const JSONObject& fields = Wire::object(*error);
        code = Wire::textOr(fields, "code", QStringLiteral("internal"));
        message = Wire::textOr(fields, "message", {});
        if (const JSONValue* row = Wire::find(*body, "current"))
            current = Row::fromJSON(*row);
    } catch (const WireDecodingError&) {
        return unreadable(status);
    }
    const bool rowMissing = status == 409 && body->isNull("current");
    std::optional<EmailVerificationChallenge> verification;
    if (status == 403 && code == u"email_unverified")
        verification = readVerification(*body);
    return APIError(status, code, message, std::move(current), rowMissing, std::nullopt,
                    std::move(verification));
}

} // namespace quiventra
