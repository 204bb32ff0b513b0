#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quiventra::test {

// One HTTP/1.1 connection to a server on 127.0.0.1, kept alive across requests and opened again when
// the server has closed it; replies are awaited up to 30 s. Throws std::runtime_error when a request
// gets no whole reply.
class HttpConnection {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Reply {
        int status = 0;
        std::string body;
        Headers headers;
    };

    explicit HttpConnection(int port);
    ~HttpConnection();
    HttpConnection(const HttpConnection&) = delete;
    HttpConnection& operator=(const HttpConnection&) = delete;

    // The body, when not empty, is sent as application/json (as is an empty one of POST and PUT).
    Reply request(const std::string& method, const std::string& target, const std::string& body = {},
                  const Headers& headers = {});

private:
    struct Stream;
    int port_;
    std::unique_ptr<Stream> stream_;
};

} // namespace quiventra::test
