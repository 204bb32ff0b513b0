#include "QuiventraKit/platform/CurlTransfer.h"

#include "QuiventraKit/api/ReplyHeaders.h"
#include "QuiventraKit/api/RequestCancellation.h"
#include "QuiventraKit/model/Wipe.h"
#include "QuiventraKit/platform/CurlFailure.h"

#include <QString>

#include <cmath>
#include <memory>

namespace quiventra::CurlTransfer {

namespace {

struct Transfer {
    const CurlLibrary* curl = nullptr;
    CURL* easy = nullptr;
    const CurlCancellation* transport = nullptr;
    // The request's own cancellation, which stops a read only: a write goes on unawaited.
    const RequestCancellation* readCancellation = nullptr;
    qint64 limit = 0;
    bool mayResend = false; // only a GET may go out a second time
    int sends = 0;
    bool resendRefused = false;
    bool redirected = false;
    bool tooLarge = false;
    ReplyHeaders reply;
    QByteArray body;
    // The request's body while it carries keys and has not all gone out (HTTPRequest::secretBody).
    // curl reads it from our buffer and sends it once, so once all of it is sent it is zeroed.
    const QByteArray* secretBody = nullptr;

    void zeroSecretBody() {
        if (!secretBody)
            return;
        Wipe::inPlace(*secretBody);
        secretBody = nullptr;
    }

    // Called at the blank line that ends the final header block. Returns false to stop the exchange.
    bool finishHeaders() {
        if (reply.status() >= 300 && reply.status() <= 399) {
            redirected = true;
            return false;
        }
        curl_off_t expected = -1;
        if (curl->easyGetinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &expected) != CURLE_OK)
            expected = -1;
        const qint64 declared = std::max<qint64>(expected, reply.declaredLength().value_or(-1));
        if (declared > limit) {
            tooLarge = true;
            return false;
        }
        if (declared >= 1)
            body.reserve(declared);
        return true;
    }

    static size_t onHeader(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t length = size * count;
        if (self->reply.addLine(QByteArrayView(data, qsizetype(length))) && !self->finishHeaders())
            return 0;
        return length;
    }

    // Called each time curl is about to send the request on a connection. On a reused connection that
    // closed before any reply byte, curl sends the request again on a new one by itself; for anything
    // but a GET the first send may have been acted on, so the exchange fails instead.
    static int onSend(void* user, char*, char*, int, int) {
        auto* self = static_cast<Transfer*>(user);
        if (++self->sends > 1 && !self->mayResend) {
            self->resendRefused = true;
            return CURL_PREREQFUNC_ABORT;
        }
        return CURL_PREREQFUNC_OK;
    }

    bool isCancelled() const {
        return transport->isCancelled() || (readCancellation && readCancellation->isCancelled());
    }

    // Called right after each step of the exchange, sending included, and about once a second while
    // it waits.
    static int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t uploaded) {
        auto* self = static_cast<Transfer*>(user);
        if (self->secretBody && uploaded >= self->secretBody->size())
            self->zeroSecretBody();
        return self->isCancelled() ? 1 : 0; // non-zero ends the exchange
    }

    static size_t onBody(char* data, size_t size, size_t count, void* user) {
        auto* self = static_cast<Transfer*>(user);
        const size_t length = size * count;
        if (self->body.size() + qint64(length) > self->limit) {
            self->tooLarge = true;
            return 0;
        }
        self->body.append(data, qsizetype(length));
        return length;
    }
};

struct EasyDeleter {
    const CurlLibrary* curl;
    void operator()(CURL* easy) const { curl->easyCleanup(easy); }
};
struct ListDeleter {
    const CurlLibrary* curl;
    void operator()(curl_slist* list) const { curl->slistFreeAll(list); }
};

} // namespace

QString cancelledFailure() {
    return QStringLiteral("The request was cancelled.");
}

HTTPExchange run(const CurlLibrary& curl, CURLSH* share, CurlCancellation& cancellation,
                 const HTTPRequest& request, const HTTPTransport::Limits& limits) {
    HTTPExchange exchange;
    std::unique_ptr<CURL, EasyDeleter> easy(curl.easyInit(), EasyDeleter{&curl});
    if (!easy) {
        exchange.failure = QStringLiteral("The request failed.");
        return exchange;
    }
    CURL* h = easy.get();
    Transfer transfer;
    transfer.curl = &curl;
    transfer.easy = h;
    transfer.limit = std::max<qint64>(limits.maxBytes, 0);
    transfer.mayResend = request.method == "GET";
    transfer.transport = &cancellation;
    if (request.method == "GET")
        transfer.readCancellation = request.cancellation.get();
    if (request.secretBody && request.body && !transfer.mayResend)
        transfer.secretBody = &*request.body;

    std::unique_ptr<curl_slist, ListDeleter> headers(nullptr, ListDeleter{&curl});
    auto addHeader = [&headers, &curl](const QByteArray& line) {
        headers.reset(curl.slistAppend(headers.release(), line.constData()));
    };
    for (const auto& [name, value] : request.headers)
        addHeader(name + ": " + value);
    addHeader("Expect:"); // no 100-continue round trip
    if (!request.body && request.header("Content-Type").isEmpty())
        addHeader("Content-Type:"); // curl would otherwise label an empty POST as a form

    char errorText[CURL_ERROR_SIZE] = {};
    curl.easySetopt(h, CURLOPT_SHARE, share);
    curl.easySetopt(h, CURLOPT_URL, request.url.constData());
    curl.easySetopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl.easySetopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl.easySetopt(h, CURLOPT_PATH_AS_IS, 1L);
    curl.easySetopt(h, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L); // a proxy's CONNECT reply is not the reply
    // Plain http goes only to a server on this device, and never through a proxy of the environment,
    // which would see the sign-in in the clear; https keeps the environment's proxy, verified end to end.
    if (qstrnicmp(request.url.constData(), "http:", 5) == 0)
        curl.easySetopt(h, CURLOPT_PROXY, "");
    curl.easySetopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl.easySetopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl.easySetopt(h, CURLOPT_NOSIGNAL, 1L);
    curl.easySetopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl.easySetopt(h, CURLOPT_TIMEOUT_MS, long(std::min(request.timeout, limits.totalTimeout).count()));
    curl.easySetopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(limits.idleTimeout.count()));
    curl.easySetopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl.easySetopt(h, CURLOPT_LOW_SPEED_TIME, long(std::ceil(limits.idleTimeout.count() / 1000.0)));
    curl.easySetopt(h, CURLOPT_HTTPHEADER, headers.get());
    curl.easySetopt(h, CURLOPT_HEADERFUNCTION, &Transfer::onHeader);
    curl.easySetopt(h, CURLOPT_HEADERDATA, &transfer);
    curl.easySetopt(h, CURLOPT_WRITEFUNCTION, &Transfer::onBody);
    curl.easySetopt(h, CURLOPT_WRITEDATA, &transfer);
    curl.easySetopt(h, CURLOPT_PREREQFUNCTION, &Transfer::onSend);
    curl.easySetopt(h, CURLOPT_PREREQDATA, &transfer);
    cancellation.watch(curl, h);
    curl.easySetopt(h, CURLOPT_XFERINFOFUNCTION, &Transfer::onProgress);
    curl.easySetopt(h, CURLOPT_XFERINFODATA, &transfer);
    curl.easySetopt(h, CURLOPT_NOPROGRESS, 0L);

    if (request.method == "POST" || request.body) {
        static const char noBody[] = "";
        const char* data = request.body ? request.body->constData() : noBody;
        curl.easySetopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body ? request.body->size() : 0));
        curl.easySetopt(h, CURLOPT_POSTFIELDS, data);
        if (request.method != "POST")
            curl.easySetopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
    } else if (request.method != "GET") {
        curl.easySetopt(h, CURLOPT_CUSTOMREQUEST, request.method.constData());
    }

    const CURLcode code = curl.easyPerform(h);
    transfer.zeroSecretBody(); // also when the exchange ended before all of it went out
    exchange.status = transfer.reply.status();
    exchange.headers = transfer.reply.headers();
    if (transfer.redirected) {
        exchange.ending = HTTPExchange::Ending::redirected;
    } else if (transfer.tooLarge) {
        exchange.ending = HTTPExchange::Ending::tooLarge;
    } else if (code == CURLE_OK) {
        exchange.ending = HTTPExchange::Ending::completed;
        exchange.body = std::move(transfer.body);
    } else {
        exchange.ending = HTTPExchange::Ending::failed;
        exchange.status = 0;
        exchange.headers.clear();
        long osError = 0;
        if (curl.easyGetinfo(h, CURLINFO_OS_ERRNO, &osError) != CURLE_OK)
            osError = 0;
        exchange.failure =
            transfer.resendRefused ? QStringLiteral("The network connection was lost.")
            : transfer.isCancelled()
                ? cancelledFailure()
                : CurlFailure::describe(curl, {code, osError, transfer.sends > 0, request.url, errorText});
    }
    return exchange;
}

} // namespace quiventra::CurlTransfer
