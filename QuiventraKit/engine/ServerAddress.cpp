/*
 * Turns typed text into a server URL and judges it. parseServerURL chooses a scheme when none was
 * typed, and isAllowedServerURL then applies the rules on scheme, host and path.
 * serverAddressProblem runs the same parse under the strict and the relaxed http rule to find the
 * message that fits.
 */
#include "QuiventraKit/engine/ServerAddress.h"

#include <QStringList>

namespace quiventra::ServerAddress {

namespace {

std::optional<QUrl> parse(const QString& text) {
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

// Whether every request path can be put after the address's path as it is: no "." or ".."
// segment, plain or percent-encoded (which each server and proxy on the way would resolve its own
// way), no fragment, and no query mark without a query.
bool standsAsBase(const QUrl& url) {
    if (url.hasFragment() || (url.hasQuery() && url.query().isEmpty()))
        return false;
    // Decoding comes before splitting, so "/a/%2E%2E/b" yields a ".." segment and is refused like
    // its plain form.
    const QStringList segments = url.path(QUrl::FullyDecoded).split(u'/');
    return !segments.contains(QStringLiteral(".")) && !segments.contains(QStringLiteral(".."));
}

} // namespace

QString plainHTTPRule() {
    return QStringLiteral(
        "Plain http is accepted only for a server on this device (localhost). Any other server needs https.");
}

bool isLoopbackHost(const QString& host) {
    QStringView name = host;
    qsizetype start = 0, end = name.size();
    while (start < end && (name[start] == u'[' || name[start] == u']'))
        ++start;
    while (end > start && (name[end - 1] == u'[' || name[end - 1] == u']'))
        --end;
    const QString bare = name.mid(start, end - start).toString().toLower();
    return bare == u"localhost" || bare == u"127.0.0.1" || bare == u"::1";
}

bool isAllowedServerURL(const QUrl& url, bool allowInsecureLAN) {
    const QString scheme = url.scheme().toLower();
    const QString host = url.host(QUrl::FullyEncoded);
    if (scheme.isEmpty() || host.isEmpty() || !standsAsBase(url))
        return false;
    if (scheme == u"https")
        return true;
    if (scheme == u"http")
        return allowInsecureLAN || isLoopbackHost(host);
    return false;
}

std::optional<QUrl> parseServerURL(const QString& typed, bool allowInsecureLAN) {
    QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.contains(u"://")) {
        const std::optional<QUrl> probe = parse(QStringLiteral("https://") + text);
        const bool loopback = probe && !probe->host().isEmpty() && isLoopbackHost(probe->host());
        text.prepend(loopback ? QStringLiteral("http://") : QStringLiteral("https://"));
    }
    while (text.endsWith(u'/'))
        text.chop(1);
    const std::optional<QUrl> url = parse(text);
    if (!url || !isAllowedServerURL(*url, allowInsecureLAN))
        return std::nullopt;
    return url;
}

std::optional<QString> serverAddressProblem(const QString& typed) {
    if (parseServerURL(typed, false))
        return std::nullopt;
    // The strict parse has failed by now, so success here means that plain http to another host
    // was the only objection.
    if (parseServerURL(typed, true))
        return QStringLiteral("Plain http is accepted only for a server on this device (localhost). "
                              "Use an https address for this server.");
    return QStringLiteral("The server address is not valid.");
}

} // namespace quiventra::ServerAddress
