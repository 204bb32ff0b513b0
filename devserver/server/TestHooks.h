#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

struct HttpReply;
struct HttpRequest;

// A reply scripted by a test for the next requests that match a method and a path.
struct ScriptedReply {
    // handle: the request is handled as usual, after the delay.
    enum class Mode { reply, drop, commitThenDrop, hangUp, commitThenHangUp, handle };

    std::optional<std::string> method;
    std::string path;
    bool prefix = false;
    int times = 1; // 0 or less: until the scripts are cleared
    Mode mode = Mode::reply;
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
    std::optional<std::string> retryAfter;        // sent as given
    std::optional<std::int64_t> retryAfterDateIn; // HTTP date this many seconds after now
    std::int64_t delayMs = 0;
    std::optional<std::int64_t> contentLength; // declared length, whatever the body holds

    static ScriptedReply fromJson(const nlohmann::json& spec); // throws HttpError on bad input
    bool matches(const std::string& method, const std::string& path) const;
};

// The state of the test hooks: scripted replies and the log of the last requests received.
class TestHooks {
public:
    static constexpr std::size_t loggedRequests = 10000; // the oldest are dropped beyond this

    // With the number of the connection the request came on, in the order they were accepted.
    void record(const HttpRequest& request, std::int64_t nowMs);
    nlohmann::json requestLog() const;
    void clearLog();

    void addScript(ScriptedReply script);
    void clearScripts();
    std::optional<ScriptedReply> take(const std::string& method, const std::string& path);

private:
    mutable std::mutex mutex_;
    std::deque<nlohmann::json> log_;
    std::deque<ScriptedReply> scripts_;
};

// The reply a script gives; `nowMs` dates a Retry-After given as a date.
HttpReply scriptedReply(const ScriptedReply& script, std::int64_t nowMs);
// Makes the reply end the connection after its headers, before any body byte.
void dropConnection(HttpReply& reply);

} // namespace devserver
