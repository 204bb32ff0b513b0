// The test-hook helpers of DevServerProcess: thin wrappers of the /__test endpoints.
#include "tests/support/DevServerProcess.h"

#include <nlohmann/json.hpp>

#include <stdexcept>

namespace quiventra::test {

// Sends the request through request(), which adds the secret for /__test paths, and takes any
// status but 200 as a failure. The exception carries the status and the reply's text, so a failing
// test shows what the server said. The helpers below can therefore use the body without looking at
// the status.
DevServerProcess::Reply DevServerProcess::hook(const std::string& method, const std::string& path,
                                               const std::string& body) const {
    Reply reply = request(method, path, body);
    if (reply.status != 200)
        throw std::runtime_error("hook " + method + " " + path + " answered " + std::to_string(reply.status) +
                                 ": " + reply.body);
    return reply;
}

std::string DevServerProcess::outbox() const {
    return hook("GET", "/__test/outbox").body;
}

// Goes through the mail array from its end, so of two entries to the same address the later one
// gives the code. The address must match exactly, letter case included. No match gives nullopt,
// while an entry that lacks an expected key throws a JSON exception.
std::optional<std::string> DevServerProcess::lastEmailCode(const std::string& email) const {
    const auto mail = nlohmann::json::parse(outbox()).at("mail");
    for (auto it = mail.rbegin(); it != mail.rend(); ++it)
        if (it->at("to") == email)
            return it->at("code").get<std::string>();
    return std::nullopt;
}

void DevServerProcess::clearOutbox() const {
    hook("DELETE", "/__test/outbox");
}
void DevServerProcess::scriptReply(const std::string& specJson) const {
    hook("POST", "/__test/script", specJson);
}
void DevServerProcess::clearScripts() const {
    hook("DELETE", "/__test/script");
}
std::string DevServerProcess::requestLog() const {
    return hook("GET", "/__test/requests").body;
}
void DevServerProcess::clearRequestLog() const {
    hook("DELETE", "/__test/requests");
}

std::string DevServerProcess::createAgent(const std::string& specJson) const {
    return nlohmann::json::parse(hook("POST", "/__test/agents", specJson).body).at("id").get<std::string>();
}

std::string DevServerProcess::insertRow(const std::string& specJson) const {
    return hook("POST", "/__test/rows", specJson).body;
}

void DevServerProcess::rollback(const std::string& email, long long revision) const {
    hook("POST", "/__test/rollback", nlohmann::json{{"email", email}, {"revision", revision}}.dump());
}

void DevServerProcess::revokeToken(const std::string& token) const {
    // The outer braces matter: with one pair less this would be a JSON array of two strings, not
    // an object with the key "token".
    hook("POST", "/__test/revoke-token", nlohmann::json{{"token", token}}.dump());
}

void DevServerProcess::advanceClock(long long seconds) const {
    hook("POST", "/__test/clock", nlohmann::json{{"advanceSeconds", seconds}}.dump());
}

} // namespace quiventra::test
