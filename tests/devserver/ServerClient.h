#pragma once

#include "tests/support/DevServerProcess.h"

#include <nlohmann/json.hpp>

#include <string>

namespace quiventra::test {

// Plain-HTTP calls to the dev server with JSON bodies, and the few account steps most tests share.
struct JsonReply {
    int status = 0;
    nlohmann::json body;
};

class ServerClient {
public:
    explicit ServerClient(const DevServerProcess& server) : server_(server) {}

    JsonReply call(const std::string& method, const std::string& path, const nlohmann::json& body = nullptr,
                   const std::string& token = {}) const;
    JsonReply raw(const std::string& method, const std::string& path, const std::string& body,
                  const std::string& token = {}) const;

    static nlohmann::json registration(const std::string& email, const std::string& authKey);
    static std::string authKey(char fill); // a 43-character URL-safe text, as the client sends

    JsonReply registerAccount(const std::string& email, const std::string& authKey) const;
    JsonReply login(const std::string& email, const std::string& authKey,
                    const nlohmann::json& extra = {}) const;
    // Registers and signs in; returns the session token.
    std::string signUp(const std::string& email, const std::string& key = authKey('k')) const;

    JsonReply putRow(const std::string& token, const std::string& kind, const std::string& id,
                     const nlohmann::json& baseRevision, const std::string& data = "v1.data",
                     const nlohmann::json& extra = {}) const;
    JsonReply sync(const std::string& token, long long since = 0, long long limit = 500) const;

private:
    const DevServerProcess& server_;
};

// The "code" of a reply's "error" object; empty when it has none.
std::string errorCode(const JsonReply& reply);

// The six-digit TOTP code of a base32 secret for the given Unix time.
std::string totpCode(const std::string& base32Secret, long long unixTime);
long long unixNow();

} // namespace quiventra::test
