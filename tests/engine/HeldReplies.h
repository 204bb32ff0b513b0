#pragma once

#include "QuiventraKit/api/HTTPTransport.h"
#include "QuiventraKit/platform/CurlHTTPTransport.h"

#include <QByteArray>

#include <condition_variable>
#include <mutex>

namespace quiventra::test {

// The live transport, with the reply to one chosen request held back until the test lets it go: the
// server has received the request, acted on it and answered, and the engine sees the answer only
// then, as a slow network would bring it. What happens meanwhile is the test's to choose.
class HeldReplies final : public HTTPTransport {
public:
    ~HeldReplies() override;

    // The next request whose address ends with `path` is held once its reply is in.
    void holdNext(QByteArray path);
    // That reply is in and held.
    bool isHolding() const;
    // Lets the held reply go on to its caller.
    void release();

    HTTPExchange perform(const HTTPRequest& request, const Limits& limits) override;
    // Lets every held reply go, then closes the live transport.
    void close() override;

private:
    CurlHTTPTransport m_live;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    QByteArray m_path;
    bool m_holding = false;
    bool m_released = false;
    bool m_closed = false;
    int m_inside = 0; // threads inside a hold
};

} // namespace quiventra::test
