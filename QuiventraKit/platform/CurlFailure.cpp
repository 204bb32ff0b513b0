/*
 * Turns a failed curl exchange into one sentence for the user. describe() walks a fixed table from
 * the top, takes the first row that matches() accepts and fills the server's name into its text
 * through withServer(). A failure that no row covers gets curl's own words instead.
 */
#include "QuiventraKit/platform/CurlFailure.h"

#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace quiventra::CurlFailure {

namespace {

// Whether a row needs the request to have gone out: a timeout before that means nobody answered,
// one after it means a server was reached but stayed silent.
enum class Sent { either, before, after };

// One kind of failure: curl's code, the system error when it tells kinds apart (0 for any), whether
// the request had gone out, and the words. "{host}" stands for the server's name, "{address}" for
// its name and port. The first matching row wins.
struct Row {
    CURLcode code;
    long osError;
    Sent sent;
    const char* text;
};

// Order matters: a row with a system error must stand above the row for the same code with 0,
// which would otherwise take its failures. A refused connection stops at the first row, while
// CURLE_COULDNT_CONNECT with EHOSTUNREACH passes it and takes the second.
constexpr Row rows[] = {
    {CURLE_COULDNT_CONNECT, ECONNREFUSED, Sent::either, "The connection was refused."},
    {CURLE_COULDNT_CONNECT, 0, Sent::either, "No server answers at {address}."},
    {CURLE_OPERATION_TIMEDOUT, 0, Sent::before, "No server answers at {address}."},
    {CURLE_OPERATION_TIMEDOUT, 0, Sent::after, "The server did not answer in time."},
    {CURLE_COULDNT_RESOLVE_HOST, 0, Sent::either, "No server is known by the name {host}."},
    {CURLE_COULDNT_RESOLVE_PROXY, 0, Sent::either, "The proxy server's name could not be found."},
    {CURLE_PEER_FAILED_VERIFICATION, 0, Sent::either, "The server's certificate could not be verified."},
    {CURLE_SSL_CONNECT_ERROR, 0, Sent::either, "A secure connection to the server could not be made."},
    {CURLE_SSL_CERTPROBLEM, 0, Sent::either, "A secure connection to the server could not be made."},
    {CURLE_SSL_CIPHER, 0, Sent::either, "A secure connection to the server could not be made."},
    {CURLE_SSL_CACERT_BADFILE, 0, Sent::either, "A secure connection to the server could not be made."},
    {CURLE_UNSUPPORTED_PROTOCOL, 0, Sent::either,
     "The server address uses a protocol other than http or https."},
    {CURLE_RECV_ERROR, ECONNRESET, Sent::either, "The server reset the connection."},
    {CURLE_SEND_ERROR, ECONNRESET, Sent::either, "The server reset the connection."},
    {CURLE_RECV_ERROR, 0, Sent::either, "The network connection was lost."},
    {CURLE_SEND_ERROR, 0, Sent::either, "The network connection was lost."},
    {CURLE_GOT_NOTHING, 0, Sent::either, "The network connection was lost."},
    {CURLE_PARTIAL_FILE, 0, Sent::either, "The network connection was lost."},
};

bool matches(const Row& row, const Facts& facts) {
    if (row.code != facts.code || (row.osError != 0 && row.osError != facts.osError))
        return false;
    switch (row.sent) {
    case Sent::either:
        return true;
    case Sent::before:
        return !facts.requestSent;
    case Sent::after:
        return facts.requestSent;
    }
    return false;
}

QString withServer(const char* text, const QByteArray& url) {
    const QUrl parsed(QString::fromUtf8(url));
    const QString host = parsed.host();
    const int port = parsed.port(parsed.scheme() == u"https" ? 443 : 80);
    const QString name = host.contains(u':') ? u'[' + host + u']' : host;
    return QString::fromUtf8(text)
        .replace(QStringLiteral("{host}"), host)
        .replace(QStringLiteral("{address}"), name + u':' + QString::number(port));
}

} // namespace

QString describe(const CurlLibrary& curl, const Facts& facts) {
    const Row* row = std::find_if(std::begin(rows), std::end(rows),
                                  [&facts](const Row& candidate) { return matches(candidate, facts); });
    if (row != std::end(rows))
        return withServer(row->text, facts.url);
    // The handle's error text is often more exact than the general text for the code, but it can
    // be empty or blank, and then the general one is used.
    const QString text = QString::fromUtf8(facts.detail).trimmed();
    return text.isEmpty() ? QString::fromUtf8(curl.easyStrerror(facts.code)) : text;
}

} // namespace quiventra::CurlFailure
