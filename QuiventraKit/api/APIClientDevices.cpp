/*
 * Lists and revokes the agents and devices of the account the token belongs to. Listing decodes an
 * object that wraps the array, while revoking ignores the body of a 2xx reply. Agent ids must pass
 * APIClient::pathID, but device ids may be any well-formed text and are escaped instead. Both
 * checks run inside the pooled work, so a bad id fails the returned task with status 0 and nothing
 * is sent.
 */
#include "QuiventraKit/api/APIClient.h"

#include "QuiventraKit/api/WireReader.h"

namespace quiventra {

namespace {

using Operation = APIClient::Operation;

QList<AgentSummary> readAgents(const JSONValue& value) {
    return Wire::requiredList<AgentSummary>(Wire::object(value), "agents", &AgentSummary::fromJSON);
}

QList<Device> readDevices(const JSONValue& value) {
    return Wire::requiredList<Device>(Wire::object(value), "devices", &Device::fromJSON);
}

// A device id of any form as one path piece: letters, digits, "-" and "_" stay, every other UTF-8 byte
// is escaped. An id with no UTF-8 form, or an empty one that would leave the path without its id, is
// refused.
QString escapeDeviceID(const QString& id) {
    bool wellFormed = !id.isEmpty();
    for (qsizetype i = 0; wellFormed && i < id.size(); ++i) {
        const QChar c = id[i];
        // A valid pair is two UTF-16 units for one character, so the second is skipped; on its own
        // it would be taken for a stray surrogate.
        if (c.isHighSurrogate() && i + 1 < id.size() && id[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            wellFormed = false;
    }
    // toUtf8 would put a replacement character in place of a stray surrogate, and the request
    // would then name a different id.
    if (!wellFormed)
        throw APIError(0, "bad_request", "Invalid device id.");
    // "a/b" becomes "a%2Fb" and ".." becomes "%2E%2E". Unescaped, the slash would be split into
    // two pieces by buildRequest, and the dots could be read as a step up the path.
    QByteArray escaped;
    for (const char c : id.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                          (byte >= '0' && byte <= '9') || byte == '-' || byte == '_';
        if (kept)
            escaped += c;
        else
            escaped += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
    return QString::fromLatin1(escaped);
}

} // namespace

QCoro::Task<QList<AgentSummary>> APIClient::agents(QString token) const {
    return detail::offThread<QList<AgentSummary>>(m_cancellation, [client = *this, token] {
        return decodeReply<QList<AgentSummary>>(client.send(Operation::make("GET", "agents", token)),
                                                &readAgents);
    });
}

QCoro::Task<void> APIClient::revokeAgent(QString token, QString id) const {
    return detail::offThread<void>(m_cancellation, [client = *this, token, id] {
        client.send(Operation::make("DELETE", "agents/" + pathID(id), token));
    });
}

QCoro::Task<QList<Device>> APIClient::devices(QString token) const {
    return detail::offThread<QList<Device>>(m_cancellation, [client = *this, token] {
        return decodeReply<QList<Device>>(client.send(Operation::make("GET", "devices", token)),
                                          &readDevices);
    });
}

QCoro::Task<void> APIClient::revokeDevice(QString token, QString id) const {
    return detail::offThread<void>(m_cancellation, [client = *this, token, id] {
        // buildRequest keeps "%", so "a%2Fb" reaches the server as it is and not as "a%252Fb".
        client.send(Operation::make("DELETE", "devices/" + escapeDeviceID(id), token));
    });
}

} // namespace quiventra
