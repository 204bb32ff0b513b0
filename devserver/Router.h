#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>

namespace httplib {
class Server;
struct Request;
struct Response;
} // namespace httplib

namespace devserver {

struct ServerState;

// One request as a handler sees it.
struct Call {
    const httplib::Request& request;
    httplib::Response& response;
    ServerState& state;
    int status = 200;

    std::string param(std::size_t index) const;
    nlohmann::json body(bool emptyIsObject = false) const; // the JSON object body, or a 400
    std::string bearer() const;                            // the bearer token, empty when none
};

// Routes requests to handlers that return the JSON reply body or throw HttpError; records them
// in the request log and applies scripted replies when the test hooks are on.
class Router {
public:
    using Handler = std::function<nlohmann::json(Call&)>;
    // A handler that writes the JSON text of its reply itself, for replies too large to build twice.
    using TextHandler = std::function<std::string(Call&)>;

    Router(httplib::Server& server, ServerState& state);

    void get(const std::string& pattern, Handler handler);
    void post(const std::string& pattern, Handler handler);
    void put(const std::string& pattern, Handler handler);
    void del(const std::string& pattern, Handler handler);
    void getText(const std::string& pattern, TextHandler handler);
    // Test hooks: only registered with --test-hooks, only answered to loopback peers, never
    // logged and never scripted.
    void hook(const std::string& method, const std::string& pattern, Handler handler);
    // Answers every other path with a 404 error body; call after registering the routes.
    void finish();

    ServerState& state() { return state_; }

private:
    void dispatch(const httplib::Request& request, httplib::Response& response, const TextHandler& handler,
                  bool isHook);

    httplib::Server& server_;
    ServerState& state_;
};

} // namespace devserver
