// Which exchanges an environment proxy carries: never plain http (which goes only to a server on this
// device, with the sign-in in the clear), while https keeps the proxy. The proxy listens on another
// loopback address and must see nothing of the local server's traffic.
#include "ServerFixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <future>
#include <string>

using namespace quiventra;
using namespace std::chrono_literals;

namespace {

// A listening socket on 127.0.0.2 that only records who connects to it.
class ProxyListener {
public:
    ProxyListener() {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(0x7f000002);
        socklen_t length = sizeof address;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
            ::listen(m_socket, 8) == 0 &&
            ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            m_address = "http://127.0.0.2:" + std::to_string(ntohs(address.sin_port));
    }
    ~ProxyListener() { ::close(m_socket); }

    const std::string& address() const { return m_address; }

    // The first bytes of the first connection made within `wait`, or nothing when none came.
    std::optional<std::string> firstRequest(std::chrono::milliseconds wait) const {
        pollfd ready{m_socket, POLLIN, 0};
        if (::poll(&ready, 1, int(wait.count())) != 1)
            return std::nullopt;
        const int peer = ::accept(m_socket, nullptr, nullptr);
        std::string text(512, '\0');
        pollfd readable{peer, POLLIN, 0};
        const ssize_t got = ::poll(&readable, 1, 5000) == 1 ? ::read(peer, text.data(), text.size()) : 0;
        ::close(peer);
        text.resize(size_t(std::max<ssize_t>(got, 0)));
        return text;
    }

private:
    int m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string m_address;
};

// Sets every proxy variable libcurl reads to `proxy` for one test.
class ProxyEnvironment {
public:
    explicit ProxyEnvironment(const std::string& proxy) {
        for (const char* name : names)
            ::setenv(name, proxy.c_str(), 1);
        ::unsetenv("no_proxy");
        ::unsetenv("NO_PROXY");
    }
    ~ProxyEnvironment() {
        for (const char* name : names)
            ::unsetenv(name);
    }

private:
    static constexpr const char* names[] = {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY",
                                            "all_proxy"};
};

APIClient::Operation policy() {
    return {"GET", QStringLiteral("accounts/policy"), std::nullopt, {}, std::nullopt, {}};
}

} // namespace

class Proxy : public ServerTest {};

TEST_F(Proxy, NeverCarriesPlainHTTPToTheLocalServer) {
    const ProxyListener proxy;
    ASSERT_FALSE(proxy.address().empty());
    const ProxyEnvironment environment(proxy.address());

    for (const char* host : {"127.0.0.1", "localhost"}) {
        QUrl base = client.baseURL();
        base.setHost(QString::fromLatin1(host));
        EXPECT_NO_THROW(APIClient(base, session).send(policy())) << host;
    }
    EXPECT_EQ(proxy.firstRequest(0ms), std::nullopt);
    EXPECT_EQ(requests().size(), 2);
}

TEST_F(Proxy, StillCarriesHTTPSAsATunnel) {
    const ProxyListener proxy;
    ASSERT_FALSE(proxy.address().empty());
    const ProxyEnvironment environment(proxy.address());

    const APIClient remote(QUrl(QStringLiteral("https://vault.example")), session);
    auto attempt =
        std::async(std::launch::async, [&remote] { return failureOf([&] { remote.send(policy()); }); });
    const std::optional<std::string> seen = proxy.firstRequest(10s);
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->rfind("CONNECT vault.example:443 ", 0), 0u) << *seen;
    EXPECT_TRUE(attempt.get()); // the proxy closed the tunnel: the request fails, nothing in the clear
}
