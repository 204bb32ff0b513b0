/*
 * Turns an Operation into an HTTPRequest, performs it on the shared session and reduces the
 * outcome to a 2xx Reply or a thrown APIError. send calls buildRequest first, so a request that
 * cannot be formed fails with status 0 before the session sees it. send blocks its thread, so the
 * endpoint methods call it from work handed to detail::offThread, on a copy of the client. Copies
 * share the session and the cancellation, and a cancellation set later does not reach an operation
 * already started.
 */
#include "QuiventraKit/api/APIClient.h"

#include "QuiventraKit/model/Vault.h"
#include "QuiventraKit/model/VaultID.h"

namespace quiventra {

namespace {

const char* const invalidAddress = "Invalid server address.";

// Percent-encodes one path piece: everything outside the path-character set is escaped. "%" is kept,
// so a piece that was escaped on purpose (a device id) reaches the server escaped once.
QByteArray encodePathPiece(const QString& piece) {
    // "/", "?" and "#" are not in the set, so a piece cannot add a path level or begin a query or
    // fragment.
    static const QByteArray kept = "-._~!$&'()*+,;=:@%";
    QByteArray encoded;
    for (const char c : piece.toUtf8()) {
        // char may be signed; without the cast a byte above 127 would be negative and give the
        // wrong hex. "é" is the bytes C3 A9 and becomes "%C3%A9".
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9'))
            encoded += c;
        else if (kept.contains(c))
            encoded += c;
        else
            encoded += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
    }
    return encoded;
}

// A CR or LF would end the header line and turn the rest of the value into another header; a NUL
// would end it early wherever it is read as a C string.
bool isSafeHeaderValue(const QByteArray& value) {
    return !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

} // namespace

APIClient::APIClient(QUrl baseURL, std::shared_ptr<NetworkSession> session, ResponseLimits responseLimits)
    : m_baseURL(std::move(baseURL)), m_session(std::move(session)), m_limits(responseLimits) {}

void APIClient::setCancellation(std::shared_ptr<RequestCancellation> cancellation) {
    m_cancellation = std::move(cancellation);
}

HTTPRequest APIClient::buildRequest(const Operation& operation) const {
    // A null session is reported as a bad address too, so send can use m_session without checking
    // it.
    if (!m_baseURL.isValid() || m_baseURL.scheme().isEmpty() || !m_session)
        throw APIError(0, "bad_request", invalidAddress);
    QStringList pieces;
    if (operation.underAPI)
        pieces << QStringLiteral("api") << QStringLiteral("v1");
    // Empty parts are dropped, so a leading, doubled or trailing slash adds no empty piece.
    pieces += operation.path.split(u'/', Qt::SkipEmptyParts);

    // The base address may have a path of its own. With base path "/base" and operation path
    // "items/x" the result is "/base/api/v1/items/x"; an empty base path gets its first slash in
    // the loop.
    QByteArray path = m_baseURL.path(QUrl::FullyEncoded).toUtf8();
    for (const QString& piece : pieces) {
        if (!path.endsWith('/'))
            path += '/';
        path += encodePathPiece(piece);
    }
    QByteArray address =
        m_baseURL.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded() + path;
    // An operation's query replaces that of the base address; the base query is used only when the
    // operation has none.
    if (!operation.query.isEmpty()) {
        QByteArray query;
        for (const auto& [name, value] : operation.query) {
            if (!query.isEmpty())
                query += '&';
            // "&", "=", "+" and "#" are not in the kept set, so inside a name or value they are
            // escaped and cannot split the pair or end the query.
            query += QUrl::toPercentEncoding(name, "!$'()*,;:@/?") + '=' +
                     QUrl::toPercentEncoding(value, "!$'()*,;:@/?");
        }
        address += '?' + query;
    } else if (m_baseURL.hasQuery()) {
        address += '?' + m_baseURL.query(QUrl::FullyEncoded).toUtf8();
    }
    if (!QUrl(QString::fromUtf8(address), QUrl::StrictMode).isValid())
        throw APIError(0, "bad_request", invalidAddress);

    HTTPRequest request;
    request.method = operation.method;
    request.url = address;
    request.timeout = operation.timeout.value_or(requestTimeout);
    request.cancellation = m_cancellation;
    request.headers.append({QByteArray("Accept"), QByteArray("application/json")});
    if (operation.token) {
        const QByteArray value = "Bearer " + operation.token->toUtf8();
        if (!isSafeHeaderValue(value))
            throw APIError(0, "bad_request", "Invalid request header.");
        request.headers.append({QByteArray("Authorization"), value});
    }
    if (operation.body) {
        request.headers.append({QByteArray("Content-Type"), QByteArray("application/json")});
        request.body = operation.body;
        request.secretBody = operation.secretBody;
    }
    return request;
}

APIClient::Reply APIClient::send(const Operation& operation) const {
    const HTTPRequest request = buildRequest(operation);
    const qint64 limit = operation.syncLimit ? m_limits.sync : m_limits.standard;
    const HTTPExchange exchange = m_session->perform(request, limit);
    // Read only when an error reply is handled: a Retry-After header may hold a date, which needs
    // a current time to become a wait.
    const auto now = [this] {
        return m_session->options().clock();
    };
    switch (exchange.ending) {
    case HTTPExchange::Ending::failed:
        throw APIError(0, "network",
                       exchange.failure.isEmpty() ? QStringLiteral("The request failed.") : exchange.failure);
    case HTTPExchange::Ending::redirected:
        throw APIError(exchange.status, "redirect_refused",
                       "The server tried to redirect this request to another address. Redirects are not "
                       "followed.");
    case HTTPExchange::Ending::tooLarge: {
        APIError error(exchange.status, "response_too_large",
                       QStringLiteral("The server's response was larger than the %1 bytes allowed.")
                           .arg(std::max<qint64>(limit, 0)));
        // An oversized refusal still passes on its Retry-After; an oversized 2xx reply has no wait
        // to report.
        if (exchange.status < 200 || exchange.status > 299)
            error.setRetryAfter(retryAfter(exchange, now()));
        throw error;
    }
    case HTTPExchange::Ending::completed:
        break;
    }
    if (exchange.status >= 200 && exchange.status <= 299)
        return {exchange.status, exchange.body};
    APIError error = decodeError(exchange.status, exchange.body);
    error.setRetryAfter(retryAfter(exchange, now()));
    throw error;
}

QCoro::Task<void> APIClient::sendNoContent(Operation operation) const {
    // The work may run after this client is gone, so it takes a copy. The reply body is dropped
    // unread: any 2xx status counts as success.
    const APIClient client = *this;
    return detail::offThread<void>(m_cancellation, [client, operation] { client.send(operation); });
}

QString APIClient::pathID(const QString& id) {
    if (!VaultID::isValid(id))
        throw APIError(0, "bad_request", "Invalid id.");
    return id;
}

QString APIClient::vaultPathID(const QString& id) {
    // Tested before the UUID check so that the default vault gets its own message.
    if (id == Vault::defaultID())
        throw APIError(0, "bad_request", "The default vault has no row.");
    return pathID(id);
}

} // namespace quiventra
