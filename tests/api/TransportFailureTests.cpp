// How the transport words a failure before any HTTP reply, against real failures of the network:
// a closed port, a name that does not resolve, a server that resets or never accepts, and TLS spoken
// to a plain socket.
#include "tests/support/QtPrinters.h"

#include "QuiventraKit/api/APIClient.h"
#include "QuiventraKit/platform/CurlHTTPTransport.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>

using namespace quiventra;
using namespace std::chrono_literals;

namespace {

// A TCP socket on a free port of 127.0.0.1 that follows one script for the connections it takes.
class RawServer {
public:
    enum class Script {
        closedPort,  // bound, never listening: a connection is refused
        fullBacklog, // listening, one connection queued and none accepted: the next one waits forever
        reset,       // reads the request, then resets the connection
        plainText,   // answers whatever comes with a plain HTTP reply, and closes
    };

    explicit RawServer(Script script) : m_socket(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            throw std::runtime_error("no port for the test server");
        m_port = ntohs(address.sin_port);
        if (script == Script::closedPort)
            return;
        ::listen(m_socket, 0);
        if (script == Script::fullBacklog) {
            m_queued = ::socket(AF_INET, SOCK_STREAM, 0);
            ::connect(m_queued, reinterpret_cast<sockaddr*>(&address), length);
            return;
        }
        m_thread = std::thread([this, script] { serve(script); });
    }

    ~RawServer() {
        ::shutdown(m_socket, SHUT_RDWR); // ends a waiting accept
        if (m_thread.joinable())
            m_thread.join();
        if (m_queued >= 0)
            ::close(m_queued);
        ::close(m_socket);
    }

    QUrl url(const char* scheme = "http") const {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(QLatin1String(scheme)).arg(m_port));
    }
    int port() const { return m_port; }

private:
    void serve(Script script) {
        const int connection = ::accept(m_socket, nullptr, nullptr);
        if (connection < 0)
            return;
        QByteArray received;
        char buffer[4096];
        while (!received.contains("\r\n\r\n")) {
            const ssize_t read = ::recv(connection, buffer, sizeof buffer, 0);
            if (read <= 0)
                break;
            received.append(buffer, qsizetype(read));
            if (script == Script::plainText)
                break; // a TLS greeting has no blank line
        }
        if (script == Script::plainText) {
            const char reply[] = "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            ::send(connection, reply, sizeof reply - 1, MSG_NOSIGNAL);
            // An orderly end once the client gave up: closing with its bytes unread would reset the
            // connection before the reply is read.
            ::shutdown(connection, SHUT_WR);
            while (::recv(connection, buffer, sizeof buffer, 0) > 0) {
            }
        } else {
            const linger abortive{1, 0}; // close with a reset instead of an orderly end
            ::setsockopt(connection, SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        }
        ::close(connection);
    }

    int m_socket;
    int m_queued = -1;
    int m_port = 0;
    std::thread m_thread;
};

// A short idle limit only where the time-out is the point: a busy machine may be slow to answer.
std::optional<APIError> failureAt(const QUrl& server, std::chrono::milliseconds idleTimeout) {
    NetworkSession::Options options;
    options.idleTimeout = idleTimeout;
    options.resourceTimeout = 20s;
    const APIClient client(server,
                           std::make_shared<NetworkSession>(std::make_shared<CurlHTTPTransport>(), options));
    try {
        client.send({"GET", QStringLiteral("accounts/policy"), std::nullopt, {}, std::nullopt, {}});
    } catch (const APIError& error) {
        return error;
    }
    return std::nullopt;
}

TEST(TransportFailure, SaysWhatHappenedWithoutRepeatingThatTheServerWasNotReached) {
    using Script = RawServer::Script;
    struct Case {
        const char* name;
        std::optional<Script> script; // none: a name that does not resolve
        const char* scheme;
        QString message;
    };
    const Case cases[] = {
        {"refused", Script::closedPort, "http", "The connection was refused."},
        {"unresolved", std::nullopt, "http", "No server is known by the name nosuchhost.invalid."},
        {"never accepted", Script::fullBacklog, "http", "No server answers at 127.0.0.1:%1."},
        {"reset", Script::reset, "http", "The server reset the connection."},
        {"TLS to a plain socket", Script::plainText, "https",
         "A secure connection to the server could not be made."},
    };
    for (const Case& c : cases) {
        std::optional<RawServer> server;
        QUrl url(QStringLiteral("http://nosuchhost.invalid:8686"));
        QString message = c.message;
        if (c.script) {
            server.emplace(*c.script);
            url = server->url(c.scheme);
            message.replace(QStringLiteral("%1"), QString::number(server->port()));
        }
        const std::optional<APIError> error = failureAt(url, c.script == Script::fullBacklog ? 300ms : 10s);
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(*error, APIError(0, "network", message))
            << c.name << ": " << error->message().toStdString();
        EXPECT_EQ(error->errorDescription(), "Could not reach the server. " + message) << c.name;
    }
}

} // namespace
